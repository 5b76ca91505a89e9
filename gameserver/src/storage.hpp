// The server's storage: one interface, implemented on SQLite (the default, one file) and on
// PostgreSQL (libpq). Every statement is parameterised; every write that is acknowledged to a
// client has been committed when the call returns. Implementations are safe to call from many
// threads at once (each call borrows a connection of its own).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "clock.hpp"
#include "connection_pool.hpp"

namespace glintmask::server {

struct PlayerRow {
  std::int64_t id = 0;
  std::string name;
  std::string province;
  TimeUs created_at = 0;
};

struct ScoreRow {
  std::int64_t id = 0;  // assigned by the storage; increases with every insert
  std::int64_t player_id = 0;
  int game_id = 0;
  std::int64_t score = 0;
  TimeUs created_at = 0;
};

struct EventRow {
  std::int64_t id = 0;
  std::string name;
  CivilDate date_start;  // first day, WIB
  CivilDate date_end;    // last day, WIB (inclusive)
};

struct VersionRow {
  std::int64_t id = 0;
  std::string version;
  std::string detail;
  TimeUs created_at = 0;
};

struct BannerRow {
  std::int64_t id = 0;
  std::string name;
  std::string details;
  std::string image_ext;  // "png", "jpg", ...; the image file is "<id>.<ext>" in the banner folder
  std::int64_t position = 0;
};

class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScoreFeed;

class Storage {
 public:
  virtual ~Storage() = default;

  // "sqlite:/path/file.db" or "postgres://host/db" without a password.
  virtual std::string Describe() const = 0;

  // Brings the schema to the newest version; safe to run from several processes at once.
  virtual void Migrate() = 0;
  virtual int SchemaVersion() = 0;

  // The new player's ID, or nullopt when the (name, province) pair is taken.
  virtual std::optional<std::int64_t> InsertPlayer(const std::string& name, const std::string& province,
                                                   TimeUs now) = 0;
  virtual std::optional<PlayerRow> FindPlayer(std::int64_t id) = 0;
  // The players among `ids` that exist (in no set order); one FindPlayer each unless a storage
  // does better.
  virtual std::vector<PlayerRow> FindPlayers(const std::vector<std::int64_t>& ids);
  virtual std::optional<PlayerRow> FindPlayerByName(const std::string& name, const std::string& province) = 0;
  virtual void ForEachPlayer(const std::function<void(PlayerRow&&)>& fn) = 0;

  // Inserts all rows in one transaction and fills in their IDs; throws StorageError (nothing
  // written) on failure.
  virtual void InsertScores(std::vector<ScoreRow>& rows) = 0;
  // Scores with from <= created_at < to, in ID order.
  virtual void ForEachScore(TimeUs from, TimeUs to, const std::function<void(const ScoreRow&)>& fn) = 0;
  virtual std::int64_t CountScores() = 0;

  virtual std::int64_t InsertEvent(const EventRow& row) = 0;
  virtual bool DeleteEvent(std::int64_t id) = 0;
  virtual std::vector<EventRow> ListEvents() = 0;  // by first day, then ID

  virtual std::int64_t InsertVersion(const std::string& version, const std::string& detail, TimeUs now) = 0;
  virtual std::optional<VersionRow> LatestVersion() = 0;

  virtual std::int64_t InsertBanner(const BannerRow& row) = 0;
  virtual bool DeleteBanner(std::int64_t id) = 0;
  virtual std::vector<BannerRow> ListBanners() = 0;  // by position, then ID

  // A sign-in token of a player, by the hash of the token (the token itself is never stored).
  virtual void InsertToken(std::int64_t player_id, const std::string& token_hash, TimeUs now) = 0;
  virtual void ForEachToken(const std::function<void(std::int64_t player_id, const std::string& token_hash)>& fn) = 0;
  // The player a token hash was issued to (by any process on the database), or nullopt.
  virtual std::optional<std::int64_t> TokenOwner(const std::string& token_hash) = 0;

  // The scores committed by every server process on this database, for a process's boards; null
  // where the database belongs to one process (SQLite).
  virtual std::unique_ptr<ScoreFeed> OpenScoreFeed();

  // Commits a small write; throws StorageError when the database cannot commit (disk full, file
  // gone, connection lost). What the health answer reports.
  virtual void Probe() = 0;
  // Takes the database for this process alone for as long as the storage is open; throws
  // StorageError with a clear message when another server holds it. A no-op where the database
  // server arbitrates.
  virtual void HoldExclusively() {}
  // The connection pool's size and waits, for the metrics.
  virtual PoolStats Pool() const { return {}; }

  // Bulk load for seeding: rows carry their IDs already (above every existing one).
  virtual std::int64_t MaxPlayerId() = 0;
  virtual std::int64_t MaxScoreId() = 0;
  virtual void BulkInsert(const std::vector<PlayerRow>& players, const std::vector<ScoreRow>& scores) = 0;
};

// "sqlite:PATH" (or a plain path), "postgres://..." or "postgresql://...".
std::unique_ptr<Storage> OpenStorage(const std::string& url, int pool_size = 8);
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int pool_size);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int pool_size);

// A connection URL with any password replaced by "***", for messages.
std::string RedactUrl(const std::string& url);

}  // namespace glintmask::server
