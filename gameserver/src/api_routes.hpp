// The game's API under /api/ as routes of the HTTP layer: method, content type and form checks,
// then the GameService call; every failure in the JSON envelope.
#pragma once

#include <string>

#include "http_router.hpp"

namespace glintmask::server {

class GameService;

struct ApiOptions {
  // Absolute base of the API for banner links ("https://game.example/api/"); empty: from the
  // request's Host header when it is a plain host name, else the local address.
  std::string public_url;
};

// Adds every API route to `router`.
void InstallApiRoutes(Router& router, GameService& service, const ApiOptions& options);
Router MakeApiRouter(GameService& service, const ApiOptions& options);

// The absolute API base ("http://host:port/api/") for links in answers to `request`.
std::string ApiBase(const HttpRequest& request, const ApiOptions& options);

}  // namespace glintmask::server
