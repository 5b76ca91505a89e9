// Everything one server process answers: the game's API, the public leaderboard page and the
// metrics.
#pragma once

#include "api_routes.hpp"
#include "http_router.hpp"

namespace glintmask::server {

class GameService;
class ServerMetrics;

Router MakeServerRouter(GameService& service, const ApiOptions& api, const ServerMetrics& metrics);

}  // namespace glintmask::server
