#pragma once
// Form fields of the game server's POST requests, in the order the server
// expects them. Values are sent as given: names are not trimmed or re-cased.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpForm.h"
#include "server/protocol/ProtocolEnums.h"

namespace ZUPForm {

// t_name, t_prov, t_tnc = "1" (the form cannot be sent without accepting the terms).
rt::HttpForm Register(std::string_view t_name, std::string_view t_prov);

// t_name, t_prov.
rt::HttpForm Login(std::string_view t_name, std::string_view t_prov);

// t_id_player.
rt::HttpForm Profile(std::string_view t_id_player);

// id_player, filter = "monthly" / "all" / "event".
rt::HttpForm Leaderboard(std::string_view id_player, LeaderboardFilter filter);

// id_player, id_game = the game's decimal number, score = the text given, then token = the
// player's sign-in token when there is one.
rt::HttpForm Score(std::string_view id_player, GameID id_game, std::string_view score, std::string_view token = {});

// The score as plain decimal digits, no grouping ("0", "-15", "2147483647").
std::string ScoreText(std::int32_t score);

}  // namespace ZUPForm
