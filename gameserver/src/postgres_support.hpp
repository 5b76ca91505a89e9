// Small helpers over libpq shared by the PostgreSQL storage and its score feed: an owned result,
// parameterised statements, streamed results, connecting with a bounded wait. Included only by
// the PostgreSQL .cpp files.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage.hpp"

namespace glintmask::server::pg {

// Owns a PGresult.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const;
  std::int64_t Int(int row, int col) const;
  std::int64_t Affected() const;
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

// Connects to `url` (a connection that cannot be made within `connect_timeout_s` fails); throws
// StorageError naming the address without its password.
PGconn* Connect(const std::string& url, int connect_timeout_s = 5);
[[noreturn]] void Fail(PGconn* c, const std::string& what);
// Runs one statement; throws StorageError when it fails.
Result Exec(PGconn* c, const char* sql, const std::vector<std::string>& params = {});
// Runs a query in single-row mode so that big results are not held in memory at once.
void Stream(PGconn* c, const char* sql, const std::vector<std::string>& params,
            const std::function<void(const Result&)>& row);
// True when an idle connection is still usable: one that the server closed while it lay idle (a
// restart, an administrator) is noticed here without a round trip. Not for listening connections.
bool StillOpen(PGconn* c);

}  // namespace glintmask::server::pg
