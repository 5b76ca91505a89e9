// Storage on PostgreSQL through libpq. Statements are sent with PQexecParams (parameters apart
// from the text); each call borrows one connection of a small pool. Every committed batch of
// scores is announced on the database's score channel (see score_feed_postgres.cpp), in the same
// transaction, so that the other server processes on the database rank it too.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "connection_pool.hpp"
#include "postgres_support.hpp"
#include "score_feed_postgres.hpp"
#include "storage.hpp"

namespace glintmask::server {

namespace {

struct Migration {
  int version;
  const char* sql;
};

// Append only: a released migration is never edited.
const Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE players (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  province TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  UNIQUE (name, province)
);
CREATE TABLE scores (
  id BIGSERIAL PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  game_id INTEGER NOT NULL,
  score BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX scores_by_time ON scores (created_at);
CREATE TABLE events (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  date_start TEXT NOT NULL,
  date_end TEXT NOT NULL
);
CREATE TABLE versions (
  id BIGSERIAL PRIMARY KEY,
  version TEXT NOT NULL,
  detail TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE banners (
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  details TEXT NOT NULL,
  image_ext TEXT NOT NULL,
  position BIGINT NOT NULL
);
)sql"},
    {2, R"sql(
CREATE TABLE player_tokens (
  token_hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  created_at BIGINT NOT NULL
);
CREATE TABLE health_probe (
  id INTEGER PRIMARY KEY,
  probed_at BIGINT NOT NULL
);
)sql"},
    // The transaction that stored each score: what a catch-up compares with a snapshot to find
    // exactly the scores committed since (sequence numbers are not committed in their order).
    {3, R"sql(
ALTER TABLE scores ADD COLUMN xid xid8 NOT NULL DEFAULT pg_current_xact_id();
CREATE INDEX scores_by_xid ON scores (xid);
)sql"},
};

constexpr long kMigrationLockKey = 0x676c696e74;  // any constant shared by all server processes

using pg::Exec;
using pg::Fail;
using pg::Result;
using pg::Stream;

// A stored date that does not parse becomes the default CivilDate, so one bad row does not make
// ListEvents fail.
CivilDate DateOrEpoch(const std::string& s) { return ParseDate(s).value_or(CivilDate{}); }

// Each database call borrows a connection through a Lease; InsertScores, BulkInsert and each
// migration also open a Txn on it. The Lease is declared before the Txn, so the destructors roll
// back first and hand the connection back second. The other way round, another thread could borrow
// a connection with a transaction still open.
class PostgresStorage final : public Storage {
 public:
  PostgresStorage(std::string url, int pool_size) : url_(std::move(url)) {
    // At least one connection is opened whatever pool_size says: 0 or -3 gives 1.
    for (int i = 0; i < std::max(1, pool_size); ++i) pool_.Add(Connect());
    // The pool must be filled before this Lease can take a connection. The channel name is read
    // once here and reused by InsertScores.
    Lease c(*this);
    channel_ = ScoreChannelOf(c.conn);
  }
  // Closes the connections of the whole pool, so no call may still hold a Lease when the storage
  // is destroyed.
  ~PostgresStorage() override {
    for (PGconn* c : pool_.All()) PQfinish(c);
  }

  std::string Describe() const override { return RedactUrl(url_); }
  PoolStats Pool() const override { return pool_.Stats(); }

  std::unique_ptr<ScoreFeed> OpenScoreFeed() override { return OpenPostgresScoreFeed(url_, instance_); }

  // Runs each migration in a transaction of its own, together with the row that records it, so a
  // failure leaves neither and the next call tries that migration again. With versions 1 and 2
  // recorded, the loop passes over both and runs only 3.
  void Migrate() override {
    Lease c(*this);
    Exec(c.conn, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    for (const Migration& m : kMigrations) {
      Txn txn(*this, c.conn);
      // The lock comes before the version check: a second process waits here, then sees the row
      // the first one committed. Checked the other way round, both could find the version absent
      // and run the same script. PostgreSQL frees the lock when the transaction ends.
      Exec(c.conn, "SELECT pg_advisory_xact_lock($1)", {std::to_string(kMigrationLockKey)});
      // Leaving by `continue` destroys the uncommitted Txn, whose ROLLBACK also frees the lock.
      if (Exec(c.conn, "SELECT 1 FROM schema_migrations WHERE version = $1", {std::to_string(m.version)}).Rows() > 0)
        continue;
      Exec(c.conn, m.sql);
      Exec(c.conn, "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
           {std::to_string(m.version), std::to_string(SystemClock().Now())});
      txn.Commit();
    }
  }

  int SchemaVersion() override {
    Lease c(*this);
    return static_cast<int>(Exec(c.conn, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations").Int(0, 0));
  }

  std::optional<std::int64_t> InsertPlayer(const std::string& name, const std::string& province, TimeUs now) override {
    Lease c(*this);
    // A taken pair makes DO NOTHING return no row. The database decides uniqueness within one
    // statement, which leaves no gap between a look and an insert for another process to slip
    // into.
    Result r = Exec(c.conn,
                    "INSERT INTO players (name, province, created_at) VALUES ($1, $2, $3) "
                    "ON CONFLICT (name, province) DO NOTHING RETURNING id",
                    {name, province, std::to_string(now)});
    if (r.Rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }

  void InsertToken(std::int64_t player_id, const std::string& token_hash, TimeUs now) override {
    Lease c(*this);
    Exec(c.conn, "INSERT INTO player_tokens (token_hash, player_id, created_at) VALUES ($1, $2, $3)",
         {token_hash, std::to_string(player_id), std::to_string(now)});
  }

  void ForEachToken(const std::function<void(std::int64_t, const std::string&)>& fn) override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT player_id, token_hash FROM player_tokens", {});
    for (int i = 0; i < r.Rows(); ++i) fn(r.Int(i, 0), r.Text(i, 1));
  }

  std::optional<std::int64_t> TokenOwner(const std::string& token_hash) override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT player_id FROM player_tokens WHERE token_hash = $1", {token_hash});
    if (r.Rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }

  void Probe() override {
    Lease c(*this);
    // Rewrites the one row with ID 1, so each probe makes the database commit a real write without
    // the table growing.
    Exec(c.conn,
         "INSERT INTO health_probe (id, probed_at) VALUES (1, $1) "
         "ON CONFLICT (id) DO UPDATE SET probed_at = excluded.probed_at",
         {std::to_string(SystemClock().Now())});
  }

  std::optional<PlayerRow> FindPlayer(std::int64_t id) override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT id, name, province, created_at FROM players WHERE id = $1", {std::to_string(id)});
    if (r.Rows() == 0) return std::nullopt;
    return PlayerRow{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
  }

  // The IDs travel as one array parameter: 7, 9 and 12 become "{7,9,12}", and the statement text
  // stays the same for any number of them. An empty list returns before a connection is borrowed.
  // An ID listed twice matches its row once, unlike in the default of Storage.
  std::vector<PlayerRow> FindPlayers(const std::vector<std::int64_t>& ids) override {
    std::vector<PlayerRow> out;
    if (ids.empty()) return out;
    std::string list = "{";
    for (size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
    list += "}";
    Lease c(*this);
    Stream(c.conn, "SELECT id, name, province, created_at FROM players WHERE id = ANY($1::bigint[])", {list},
           [&](const Result& r) { out.push_back(PlayerRow{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)}); });
    return out;
  }

  std::optional<PlayerRow> FindPlayerByName(const std::string& name, const std::string& province) override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT id, name, province, created_at FROM players WHERE name = $1 AND province = $2",
                    {name, province});
    if (r.Rows() == 0) return std::nullopt;
    return PlayerRow{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
  }

  void ForEachPlayer(const std::function<void(PlayerRow&&)>& fn) override {
    Lease c(*this);
    Stream(c.conn, "SELECT id, name, province, created_at FROM players ORDER BY id", {}, [&](const Result& r) {
      fn(PlayerRow{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)});
    });
  }

  // Stores the batch and queues its notices in one transaction. An error before COMMIT leaves
  // through the Txn, which rolls back, and reaches the caller as it is. Only a failed COMMIT goes
  // on to ask the database, because only then is the outcome unknown.
  void InsertScores(std::vector<ScoreRow>& rows) override {
    Lease c(*this);
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    {
      // The block around this Txn ends it, and so sends its ROLLBACK, before CommittedAfterAll
      // uses the same connection.
      Txn txn(*this, c.conn);
      for (const ScoreRow& s : rows) {
        Result r = Exec(c.conn,
                        "INSERT INTO scores (player_id, game_id, score, created_at) VALUES ($1, $2, $3, $4) RETURNING id",
                        {std::to_string(s.player_id), std::to_string(s.game_id), std::to_string(s.score),
                         std::to_string(s.created_at)});
        ids.push_back(r.Int(0, 0));
      }
      // The notices carry the IDs, so the rows must have them before encoding. They are set before
      // the commit, so after an exception the rows may hold IDs of scores that were not stored.
      for (size_t i = 0; i < rows.size(); ++i) rows[i].id = ids[i];
      // Delivered to the listeners when, and only when, the transaction commits.
      for (const std::string& payload : EncodeScoreNotices(instance_, SystemClock().Now(), rows))
        Exec(c.conn, "SELECT pg_notify($1, $2)", {channel_, payload});
      try {
        txn.Commit();
        return;
      } catch (const StorageError& e) {
        std::fprintf(stderr, "glintmask-server: commit of %zu score(s) unanswered (%s); asking the database\n",
                     rows.size(), e.what());
      }
    }
    // The answer to COMMIT was lost (the connection broke): the scores may or may not be stored.
    // They are acknowledged, or refused, only once the database says which.
    if (!CommittedAfterAll(c.conn, ids)) throw StorageError("postgres: the scores were not stored");
  }

  void ForEachScore(TimeUs from, TimeUs to, const std::function<void(const ScoreRow&)>& fn) override {
    Lease c(*this);
    Stream(c.conn,
           "SELECT id, player_id, game_id, score, created_at FROM scores "
           "WHERE created_at >= $1 AND created_at < $2 ORDER BY id",
           {std::to_string(from), std::to_string(to)}, [&](const Result& r) {
             fn(ScoreRow{r.Int(0, 0), r.Int(0, 1), static_cast<int>(r.Int(0, 2)), r.Int(0, 3), r.Int(0, 4)});
           });
  }

  std::int64_t CountScores() override {
    Lease c(*this);
    return Exec(c.conn, "SELECT COUNT(*) FROM scores").Int(0, 0);
  }

  std::int64_t InsertEvent(const EventRow& row) override {
    Lease c(*this);
    return Exec(c.conn, "INSERT INTO events (name, date_start, date_end) VALUES ($1, $2, $3) RETURNING id",
                {row.name, FormatDate(row.date_start), FormatDate(row.date_end)})
        .Int(0, 0);
  }

  bool DeleteEvent(std::int64_t id) override {
    Lease c(*this);
    return Exec(c.conn, "DELETE FROM events WHERE id = $1", {std::to_string(id)}).Affected() > 0;
  }

  std::vector<EventRow> ListEvents() override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT id, name, date_start, date_end FROM events ORDER BY date_start, id");
    std::vector<EventRow> out;
    for (int i = 0; i < r.Rows(); ++i)
      out.push_back(EventRow{r.Int(i, 0), r.Text(i, 1), DateOrEpoch(r.Text(i, 2)), DateOrEpoch(r.Text(i, 3))});
    return out;
  }

  std::int64_t InsertVersion(const std::string& version, const std::string& detail, TimeUs now) override {
    Lease c(*this);
    return Exec(c.conn, "INSERT INTO versions (version, detail, created_at) VALUES ($1, $2, $3) RETURNING id",
                {version, detail, std::to_string(now)})
        .Int(0, 0);
  }

  std::optional<VersionRow> LatestVersion() override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT id, version, detail, created_at FROM versions ORDER BY id DESC LIMIT 1");
    if (r.Rows() == 0) return std::nullopt;
    return VersionRow{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
  }

  std::int64_t InsertBanner(const BannerRow& row) override {
    Lease c(*this);
    return Exec(c.conn,
                "INSERT INTO banners (name, details, image_ext, position) VALUES ($1, $2, $3, $4) RETURNING id",
                {row.name, row.details, row.image_ext, std::to_string(row.position)})
        .Int(0, 0);
  }

  bool DeleteBanner(std::int64_t id) override {
    Lease c(*this);
    return Exec(c.conn, "DELETE FROM banners WHERE id = $1", {std::to_string(id)}).Affected() > 0;
  }

  std::vector<BannerRow> ListBanners() override {
    Lease c(*this);
    Result r = Exec(c.conn, "SELECT id, name, details, image_ext, position FROM banners ORDER BY position, id");
    std::vector<BannerRow> out;
    for (int i = 0; i < r.Rows(); ++i)
      out.push_back(BannerRow{r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)});
    return out;
  }

  std::int64_t MaxPlayerId() override {
    Lease c(*this);
    return Exec(c.conn, "SELECT COALESCE(MAX(id), 0) FROM players").Int(0, 0);
  }

  std::int64_t MaxScoreId() override {
    Lease c(*this);
    return Exec(c.conn, "SELECT COALESCE(MAX(id), 0) FROM scores").Int(0, 0);
  }

  // Loads everything or nothing, players first because scores.player_id refers to them. No notice
  // is sent here, so listening processes are not told of these scores by a push. The xid column is
  // left out of the COPY list and takes its default, the ID of this transaction.
  void BulkInsert(const std::vector<PlayerRow>& players, const std::vector<ScoreRow>& scores) override {
    Lease c(*this);
    Txn txn(*this, c.conn);
    std::string buf;
    Copy(c.conn, "COPY players (id, name, province, created_at) FROM STDIN", [&](std::string& out) {
      for (const PlayerRow& p : players) {
        out += std::to_string(p.id);
        out += '\t';
        AppendCopyText(out, p.name);
        out += '\t';
        AppendCopyText(out, p.province);
        out += '\t';
        out += std::to_string(p.created_at);
        out += '\n';
        Flush(c.conn, out, false);
      }
    });
    Copy(c.conn, "COPY scores (id, player_id, game_id, score, created_at) FROM STDIN", [&](std::string& out) {
      for (const ScoreRow& s : scores) {
        out += std::to_string(s.id) + '\t' + std::to_string(s.player_id) + '\t' + std::to_string(s.game_id) + '\t' +
               std::to_string(s.score) + '\t' + std::to_string(s.created_at) + '\n';
        Flush(c.conn, out, false);
      }
    });
    // COPY with explicit IDs does not advance the sequences, so without these two statements a
    // later insert could draw an ID already in use. With a highest ID of 500, the next one drawn
    // is 501. On an empty table MAX is NULL, which GREATEST ignores; setval then gets 1, the
    // lowest value the sequence takes, and the next ID is 2.
    Exec(c.conn, "SELECT setval(pg_get_serial_sequence('players', 'id'), GREATEST((SELECT MAX(id) FROM players), 1))");
    Exec(c.conn, "SELECT setval(pg_get_serial_sequence('scores', 'id'), GREATEST((SELECT MAX(id) FROM scores), 1))");
    txn.Commit();
  }

 private:
  PGconn* Connect() { return pg::Connect(url_); }

  // Whether scores whose COMMIT went unanswered are stored: asks again (on a fresh connection when
  // the old one broke) until the database answers or kCommitCheckTimeout has passed. When it does
  // not answer in time the outcome stays open, which the caller reports as a failure.
  bool CommittedAfterAll(PGconn* c, const std::vector<std::int64_t>& ids) {
    std::string list = "{";
    for (size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + std::to_string(ids[i]);
    list += "}";
    auto deadline = std::chrono::steady_clock::now() + kCommitCheckTimeout;
    for (;;) {
      // PQreset reconnects inside the same PGconn, so the pointer held by the Lease and the pool
      // stays valid.
      if (!pg::StillOpen(c)) PQreset(c);
      if (PQstatus(c) == CONNECTION_OK) {
        try {
          std::int64_t found = Exec(c, "SELECT COUNT(*) FROM scores WHERE id = ANY($1::bigint[])", {list}).Int(0, 0);
          std::fprintf(stderr, "glintmask-server: the database has %lld of the %zu score(s)\n",
                       static_cast<long long>(found), ids.size());
          // The scores went in as one transaction, so they are visible together or not at all: of
          // 3 IDs, a count of 3 returns true and 0 returns false.
          return found == static_cast<std::int64_t>(ids.size());
        } catch (const StorageError&) {
        }
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        std::fprintf(stderr,
                     "glintmask-server: could not learn whether %zu score(s) were stored; they are answered as "
                     "failed\n",
                     ids.size());
        return false;
      }
      // The pause spares a restarting database a stream of reconnects; 30 seconds leave room for
      // about 150 tries at most.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  // COPY's text format ends a field at a tab and a row at a newline, and reads a backslash as an
  // escape. A name of \N would otherwise load as NULL; with its backslash doubled it stays those
  // two characters.
  static void AppendCopyText(std::string& out, const std::string& s) {
    for (char ch : s) {
      switch (ch) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += ch;
      }
    }
  }

  static void Flush(PGconn* c, std::string& out, bool force) {
    // Lets rows gather so that libpq is not called for each one: 65,535 bytes wait, 65,536 are
    // sent. This also bounds the buffer during a large load.
    if (!force && out.size() < (1 << 16)) return;
    if (!out.empty() && PQputCopyData(c, out.data(), static_cast<int>(out.size())) != 1) Fail(c, "copy failed");
    out.clear();
  }

  // `produce` appends rows to the buffer and may call Flush as it goes. The forced Flush
  // afterwards sends the remainder, which would otherwise be lost.
  static void Copy(PGconn* c, const char* sql, const std::function<void(std::string&)>& produce) {
    Result start(PQexec(c, sql));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN) Fail(c, "copy failed");
    std::string out;
    produce(out);
    Flush(c, out, true);
    if (PQputCopyEnd(c, nullptr) != 1) Fail(c, "copy failed");
    bool ok = true;
    // libpq wants PQgetResult called until it returns null before the connection takes another
    // command, so a failure is only noted here and raised after the loop.
    while (PGresult* raw = PQgetResult(c)) {
      Result r(raw);
      if (PQresultStatus(raw) != PGRES_COMMAND_OK) ok = false;
    }
    if (!ok) Fail(c, "copy failed");
  }

  // BEGIN ... COMMIT, rolled back when left by an exception.
  class Txn {
   public:
    Txn(PostgresStorage&, PGconn* c) : c_(c) { Exec(c_, "BEGIN"); }
    ~Txn() {
      // The result is dropped unread, because a destructor must not throw. A failed COMMIT leaves
      // done_ false, so it passes through here as well.
      if (!done_) PQclear(PQexec(c_, "ROLLBACK"));
    }
    void Commit() {
      Exec(c_, "COMMIT");
      done_ = true;
    }

   private:
    PGconn* c_;
    bool done_ = false;
  };

  // Borrows a connection for one scope and gives it back even when a statement throws. A
  // connection that broke while idle is reset first, so a database restart does not leave the pool
  // full of dead ones.
  struct Lease {
    explicit Lease(PostgresStorage& s) : pool(s.pool_), conn(pool.Take()) {
      if (!pg::StillOpen(conn)) PQreset(conn);
    }
    ~Lease() { pool.Give(conn); }
    ConnectionPool<PGconn*>& pool;
    PGconn* conn;
  };

  static constexpr std::chrono::seconds kCommitCheckTimeout{30};

  std::string url_;
  ConnectionPool<PGconn*> pool_;
  const std::string instance_ = NewInstanceTag();
  std::string channel_;  // the score channel of this database and schema
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int pool_size) {
  return std::make_unique<PostgresStorage>(url, pool_size);
}

}  // namespace glintmask::server
