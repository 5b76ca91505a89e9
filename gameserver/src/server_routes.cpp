/*
 * Builds one router by starting from the API's routes and installing the leaderboard page and
 * metrics routes into it.
 */
#include "server_routes.hpp"

#include "board_page.hpp"
#include "metrics.hpp"

namespace glintmask::server {

Router MakeServerRouter(GameService& service, const ApiOptions& api, const ServerMetrics& metrics) {
  Router router = MakeApiRouter(service, api);
  InstallBoardPage(router, service);
  InstallMetricsRoute(router, metrics);
  return router;
}

}  // namespace glintmask::server
