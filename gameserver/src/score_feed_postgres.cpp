/*
 * Reads committed scores from PostgreSQL in two ways: notices pushed through LISTEN, and catch-up
 * queries that compare transaction IDs with an earlier snapshot. EncodeScoreNotices and
 * DecodeScoreNotice are the two ends of one payload format, a head "instance,sent_at" followed by
 * ";id,player_id,game_id,score,created_at" for each row, and must change together. Connect comes
 * before CatchUp and Wait, which throw without a connection. The connection has no lock, so one
 * feed serves one thread at a time.
 */
#include "score_feed_postgres.hpp"

#include <poll.h>

#include <charconv>
#include <cstdio>
#include <random>

#include "postgres_support.hpp"

namespace glintmask::server {

namespace {

// PostgreSQL takes notices of up to 8000 bytes.
constexpr std::size_t kNoticeBytes = 7800;

// The whole text has to be a number in range: an empty text, "12x" or an overflow is refused.
bool ParseInt(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// The column numbers follow the SELECT lists in CatchUp.
ScoreRow RowOf(const pg::Result& r) {
  return ScoreRow{r.Int(0, 0), r.Int(0, 1), static_cast<int>(r.Int(0, 2)), r.Int(0, 3), r.Int(0, 4)};
}

class PostgresScoreFeed final : public ScoreFeed {
 public:
  PostgresScoreFeed(std::string url, std::string instance) : url_(std::move(url)), instance_(std::move(instance)) {}
  ~PostgresScoreFeed() override { Close(); }

  void Connect(bool listen) override {
    Close();
    conn_ = pg::Connect(url_);
    if (!listen) return;
    std::string channel = ScoreChannelOf(conn_);
    // LISTEN takes an identifier and no query parameter, so the name is quoted into the statement.
    char* quoted = PQescapeIdentifier(conn_, channel.c_str(), channel.size());
    if (!quoted) pg::Fail(conn_, "listen failed");
    std::string statement = std::string("LISTEN ") + quoted;
    PQfreemem(quoted);
    pg::Exec(conn_, statement.c_str());
  }

  std::string CatchUp(const std::string& since, const std::function<void(const ScoreRow&)>& fn) override {
    Require();
    // One snapshot for the mark and the rows: what it shows is exactly what the mark covers.
    pg::Exec(conn_, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // This first query fixes the snapshot that the rows below are read in. For a mark of
    // 100:105:102, transaction 102 was still running: once it commits, the next catch-up returns
    // its scores, while those of 101, already visible, are left out.
    std::string mark = pg::Exec(conn_, "SELECT pg_current_snapshot()::text").Text(0, 0);
    auto row = [&](const pg::Result& r) { fn(RowOf(r)); };
    if (since.empty()) {
      pg::Stream(conn_, "SELECT id, player_id, game_id, score, created_at FROM scores", {}, row);
    } else {
      // Transactions below the earlier snapshot's xmin had all ended by then: the index on xid
      // keeps this to the scores of the transactions since.
      pg::Stream(conn_,
                 "SELECT id, player_id, game_id, score, created_at FROM scores "
                 "WHERE xid >= pg_snapshot_xmin($1::pg_snapshot) AND NOT pg_visible_in_snapshot(xid, $1::pg_snapshot)",
                 {since}, row);
    }
    // Not reached when fn throws; Run and Sweep then call Connect, which drops this session,
    // before they use the feed again.
    pg::Exec(conn_, "COMMIT");
    return mark;
  }

  void Wait(std::chrono::milliseconds timeout, const Batch& fn) override {
    Require();
    // The poll below sees only the socket, so notices that libpq has already buffered would
    // otherwise wait for new traffic.
    Drain(fn);  // notices read along with earlier answers
    pollfd p{PQsocket(conn_), POLLIN, 0};
    int ready = poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready > 0 && !PQconsumeInput(conn_)) pg::Fail(conn_, "connection lost");
    if (PQstatus(conn_) != CONNECTION_OK) pg::Fail(conn_, "connection lost");
    Drain(fn);
  }

 private:
  void Require() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) throw StorageError("postgres: the score feed is not connected");
  }

  void Drain(const Batch& fn) {
    while (PGnotify* n = PQnotifies(conn_)) {
      std::optional<ScoreNotice> notice = DecodeScoreNotice(n->extra ? n->extra : "");
      // The decoded notice holds copies, so the libpq buffer can go before the rows are used.
      PQfreemem(n);
      if (!notice) {
        std::fprintf(stderr, "glintmask-server: a malformed notice on the score channel was ignored\n");
        continue;
      }
      if (notice->instance != instance_ && !notice->rows.empty()) fn(std::move(notice->rows), notice->sent_at);
    }
  }

  void Close() {
    if (conn_) PQfinish(conn_);
    // If the next pg::Connect throws, the null makes Require refuse the feed and keeps the
    // destructor from finishing the connection twice.
    conn_ = nullptr;
  }

  std::string url_;
  std::string instance_;
  PGconn* conn_ = nullptr;
};

}  // namespace

std::string NewInstanceTag() {
  std::random_device rd;
  std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  // 16 hex digits and the terminator. Hex has no comma or semicolon, so the tag fits into a
  // notice's head.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string ScoreChannelOf(PGconn* c) {
  // Channels are per database; each schema (a campaign, or a test) has its own. A channel name
  // has at most 63 bytes, so the schema is named by a digest.
  return pg::Exec(c, "SELECT 'glintmask_scores_' || left(md5(current_schema()), 16)").Text(0, 0);
}

// Each payload repeats the head and holds whole rows, so it can be decoded alone. With a 33-byte
// head and 40-byte rows, 189 rows fill 7782 bytes and the next would pass 7800, so 500 rows make
// three payloads. No rows make none.
std::vector<std::string> EncodeScoreNotices(const std::string& instance, TimeUs sent_at, const std::vector<ScoreRow>& rows) {
  std::vector<std::string> out;
  std::string cur;
  const std::string head = instance + ',' + std::to_string(sent_at);
  for (const ScoreRow& s : rows) {
    std::string item = std::to_string(s.id) + ',' + std::to_string(s.player_id) + ',' + std::to_string(s.game_id) +
                       ',' + std::to_string(s.score) + ',' + std::to_string(s.created_at);
    if (!cur.empty() && cur.size() + 1 + item.size() > kNoticeBytes) {
      out.push_back(std::move(cur));
      cur.clear();
    }
    if (cur.empty()) cur = head;
    cur += ';';
    cur += item;
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// All or nothing: one bad row rejects the whole notice, and so does a trailing semicolon, which
// leaves an empty row. A head alone is valid and has no rows.
std::optional<ScoreNotice> DecodeScoreNotice(std::string_view payload) {
  ScoreNotice notice;
  std::size_t semi = payload.find(';');
  std::string_view head = payload.substr(0, semi);
  std::size_t comma = head.find(',');
  if (comma == 0 || comma == std::string_view::npos || !ParseInt(head.substr(comma + 1), notice.sent_at))
    return std::nullopt;
  notice.instance = std::string(head.substr(0, comma));
  while (semi != std::string_view::npos) {
    std::size_t next = payload.find(';', semi + 1);
    std::string_view item = payload.substr(semi + 1, next == std::string_view::npos ? std::string_view::npos : next - semi - 1);
    std::int64_t v[5];
    for (int i = 0; i < 5; ++i) {
      // The fifth field takes all that is left, so a sixth one leaves a comma in it and ParseInt
      // fails.
      std::size_t comma = i < 4 ? item.find(',') : item.size();
      if (comma == std::string_view::npos || !ParseInt(item.substr(0, comma), v[i])) return std::nullopt;
      item.remove_prefix(std::min(item.size(), comma + 1));
    }
    notice.rows.push_back(ScoreRow{v[0], v[1], static_cast<int>(v[2]), v[3], v[4]});
    semi = next;
  }
  return notice;
}

std::unique_ptr<ScoreFeed> OpenPostgresScoreFeed(const std::string& url, const std::string& instance) {
  return std::make_unique<PostgresScoreFeed>(url, instance);
}

}  // namespace glintmask::server
