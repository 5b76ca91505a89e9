/*
 * Wraps libpq so that failures become StorageError and results are freed by Result. Connect
 * returns a raw connection that its caller must finish. Exec keeps a whole result in memory, while
 * Stream hands over one row at a time.
 */
#include "postgres_support.hpp"

#include <poll.h>

#include <cstdlib>

namespace glintmask::server::pg {

namespace {
std::string Trimmed(std::string msg) {
  while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
  return msg;
}
}  // namespace

std::string Result::Text(int row, int col) const {
  return std::string(PQgetvalue(r_, row, col), static_cast<size_t>(PQgetlength(r_, row, col)));
}

// libpq gives SQL NULL as an empty string, so it reads as 0 here and as empty text in Text.
std::int64_t Result::Int(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }

std::int64_t Result::Affected() const { return std::strtoll(PQcmdTuples(r_), nullptr, 10); }

PGconn* Connect(const std::string& url, int connect_timeout_s) {
  // The timeout comes first so that one given in the URL wins.
  std::string timeout = std::to_string(connect_timeout_s);
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {timeout.c_str(), url.c_str(), nullptr};
  // The final 1 lets dbname hold a whole connection URL; with 0 it would be taken for a database's
  // name.
  PGconn* c = PQconnectdbParams(keys, values, 1);
  if (PQstatus(c) != CONNECTION_OK) {
    // The message is copied first because PQfinish frees it. A failed connection still has to be
    // finished.
    std::string msg = Trimmed(PQerrorMessage(c));
    PQfinish(c);
    throw StorageError("postgres: cannot connect to " + RedactUrl(url) + ": " + msg);
  }
  PQsetClientEncoding(c, "UTF8");
  // By default libpq prints notices to stderr; this drops them.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  return c;
}

void Fail(PGconn* c, const std::string& what) {
  throw StorageError("postgres: " + what + ": " + Trimmed(PQerrorMessage(c)));
}

Result Exec(PGconn* c, const char* sql, const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p.c_str());
  // Without parameters the simple protocol is used, which accepts several statements in one text;
  // PQexecParams accepts one. Result owns the answer at once, so it is freed even when Fail
  // throws.
  Result r(params.empty() ? PQexec(c, sql)
                          : PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                                         nullptr, 0));
  ExecStatusType st = PQresultStatus(r.get());
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(c, "query failed");
  return r;
}

void Stream(PGconn* c, const char* sql, const std::vector<std::string>& params,
            const std::function<void(const Result&)>& row) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  if (!PQsendQueryParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0))
    Fail(c, "query failed");
  // Has to come after the send and before the first PQgetResult, or libpq gathers the whole
  // result.
  PQsetSingleRowMode(c);
  bool failed = false;
  std::string error;
  // Each row arrives as its own result and an empty PGRES_TUPLES_OK closes the query, so three
  // rows make four results. The loop runs on to null even after a failure, because the connection
  // takes no new command before that.
  while (PGresult* raw = PQgetResult(c)) {
    Result r(raw);
    ExecStatusType st = PQresultStatus(raw);
    if (st == PGRES_SINGLE_TUPLE) {
      if (!failed) {
        try {
          row(r);
        } catch (...) {
          failed = true;  // drain the connection before rethrowing below
          error = "row handler failed";
        }
      }
    } else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      failed = true;
      error = Trimmed(PQerrorMessage(c));
    }
  }
  if (failed) throw StorageError("postgres: " + error);
}

bool StillOpen(PGconn* c) {
  if (PQstatus(c) != CONNECTION_OK) return false;
  // An idle connection of the pool is sent nothing unless the server is saying goodbye (a
  // shutdown, an administrator ending it): anything to read means it is going or gone.
  pollfd p{PQsocket(c), POLLIN, 0};
  // The zero timeout means no waiting. Only 0, nothing to report, counts as open; data, a hang-up
  // or a poll error does not.
  return poll(&p, 1, 0) == 0;
}

}  // namespace glintmask::server::pg
