/*
 * Picks the storage from the form of the database URL and supplies defaults that a storage may
 * override. An unknown scheme is refused, while text without "://" is taken as a SQLite path.
 */
#include "storage.hpp"

#include "score_feed.hpp"

namespace glintmask::server {

std::unique_ptr<ScoreFeed> Storage::OpenScoreFeed() { return nullptr; }

// An ID listed twice gives its row twice.
std::vector<PlayerRow> Storage::FindPlayers(const std::vector<std::int64_t>& ids) {
  std::vector<PlayerRow> out;
  for (std::int64_t id : ids)
    if (auto p = FindPlayer(id)) out.push_back(std::move(*p));
  return out;
}

std::unique_ptr<Storage> OpenStorage(const std::string& url, int pool_size) {
  if (url.rfind("postgres://", 0) == 0 || url.rfind("postgresql://", 0) == 0)
    return OpenPostgresStorage(url, pool_size);
  if (url.rfind("sqlite:", 0) == 0) return OpenSqliteStorage(url.substr(7), pool_size);
  if (url.find("://") != std::string::npos)
    throw StorageError("unsupported database URL (use sqlite:PATH or postgres://...): " + RedactUrl(url));
  return OpenSqliteStorage(url, pool_size);
}

std::string RedactUrl(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t at = url.find('@', scheme + 3);
  size_t slash = url.find('/', scheme + 3);
  if (at == std::string::npos || (slash != std::string::npos && at > slash)) return url;
  size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace glintmask::server
