/*
 * Keeps a table of routes and picks the one for a path, and closes the descriptor that a FileBody
 * holds.
 */
#include "http_router.hpp"

#include <unistd.h>

#include <algorithm>

namespace glintmask::server {

FileBody::~FileBody() {
  if (fd_ >= 0) ::close(fd_);
}

void Router::Add(Route route) { routes_.push_back(std::move(route)); }

// An exact route wins at once, wherever it stands; among prefixes the longest wins, so "/a/b/"
// beats "/a/" for "/a/b/c".
const Route* Router::Find(std::string_view path) const {
  const Route* best = nullptr;
  for (const Route& r : routes_) {
    if (!r.prefix) {
      if (r.path == path) return &r;
    } else if (path.substr(0, r.path.size()) == r.path && (!best || r.path.size() > best->path.size())) {
      best = &r;
    }
  }
  return best;
}

std::string Router::AllowHeader(const Route& route) {
  std::string out;
  for (const std::string& m : route.methods) {
    if (!out.empty()) out += ", ";
    out += m;
  }
  return out;
}

bool Router::Allows(const Route& route, std::string_view method) {
  return std::find(route.methods.begin(), route.methods.end(), method) != route.methods.end();
}

}  // namespace glintmask::server
