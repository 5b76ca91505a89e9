// The public leaderboard page: GET / and /board?filter=monthly|all|event serve a small HTML page
// (its stylesheet and script beside it) that shows the top 100 of each board and the active
// event's dates, and refreshes itself from GET /board.json without reloading. Nothing of a player
// but the name and the score leaves the server here.
#pragma once

#include <string>
#include <string_view>

#include "http_router.hpp"

namespace glintmask::server {

class GameService;

// Entries of each board on the page.
inline constexpr std::size_t kBoardPageTop = 100;

void InstallBoardPage(Router& router, GameService& service);

// The body of /board.json (which renders it at most once a second): {"updated", "month", "event": {name, date_start, date_end} or null,
// "boards": {"monthly": [{"rank","name","score"}...], "all": [...], "event": [...]}}.
std::string BoardPageJson(GameService& service);

// The page's files, built into the server.
extern const std::string_view kBoardHtml;
extern const std::string_view kBoardCss;
extern const std::string_view kBoardJs;

}  // namespace glintmask::server
