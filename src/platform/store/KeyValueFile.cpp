#include "platform/store/KeyValueFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

namespace rt::store_internal {
namespace {

namespace fs = std::filesystem;

// WITHOUT ROWID keeps the key as the table's own b-tree key, so there is no separate index
// that could disagree with the table and the quick check at open covers everything.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";

enum Stmt { kHas, kRead, kWrite, kDelete, kDeleteAll, kStmtCount };
constexpr std::array<const char*, kStmtCount> kStatementSql = {
    "SELECT 1 FROM entries WHERE key = ?1",
    "SELECT kind, value FROM entries WHERE key = ?1",
    "INSERT OR REPLACE INTO entries(key, kind, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM entries WHERE key = ?1",
    "DELETE FROM entries",
};

// Another copy of the game may hold a lock for a moment (WAL recovery, checkpoint).
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kMemoryNote = "values are kept in memory and will not be saved";

// What a failed open means for the file on disk.
enum class OpenFailure {
  None,
  Damaged,     // not a database, or one that fails its check: moved aside
  Unreadable,  // exists but cannot be opened for reading: moved aside
  Unavailable  // anything else (no write access, disk errors, locks): left alone
};

struct OpenResult {
  OpenFailure failure = OpenFailure::None;
  std::string reason;
};

struct Connection {
  sqlite3* db = nullptr;
  std::array<sqlite3_stmt*, kStmtCount> stmts{};

  void Close() {
    for (sqlite3_stmt*& s : stmts) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
  }
};

// Resets a kept statement when a call is done with it. A statement left active would hold
// back the commit of the next write on this connection.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using OwnedStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Binds text by length; an empty view may have no data pointer, which SQLite would store as NULL.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  return sqlite3_bind_text64(s, index, text.data() != nullptr ? text.data() : "", text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

bool IsReadableFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

OpenFailure Classify(int rc, const fs::path& path) {
  int primary = rc & 0xff;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return OpenFailure::Damaged;
  if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && !IsReadableFile(path)) return OpenFailure::Unreadable;
  }
  return OpenFailure::Unavailable;
}

std::string ErrorText(sqlite3* db, int rc) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Makes a new directory entry survive power loss, not only a crash of the process.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool EnsureDirectory(const fs::path& dir, std::error_code& ec) {
  if (fs::is_directory(dir, ec)) return true;
  std::vector<fs::path> created;
  fs::path p = dir.has_filename() ? dir : dir.parent_path();
  std::error_code probe;
  while (!p.empty() && !fs::exists(p, probe)) {
    created.push_back(p);
    p = p.parent_path();
  }
  ec.clear();
  fs::create_directories(dir, ec);
  if (ec) return false;
  if (!fs::is_directory(dir, ec)) {
    if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  for (const fs::path& c : created) SyncDirectory(c.parent_path());
  return true;
}

// Walks every page of the file; a damaged page or a truncated file shows up here rather
// than as a wrong answer later.
int QuickCheck(sqlite3* db, std::string& verdict) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
  if (rc != SQLITE_OK) return rc;
  OwnedStatement check(raw);
  rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return rc;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  verdict = text != nullptr ? text : "";
  // The report can span lines; a log line must not.
  for (char& ch : verdict)
    if (ch == '\n') ch = ' ';
  return SQLITE_OK;
}

// Opens the file at `path` (or an in-memory database), checks it and prepares the kept
// statements. On failure the connection is closed again.
OpenResult TryOpen(Connection& c, const fs::path& path, bool inMemory) {
  auto fail = [&](OpenFailure failure, std::string reason) {
    c.Close();
    return OpenResult{failure, std::move(reason)};
  };
  auto failRc = [&](int rc) { return fail(Classify(rc, path), ErrorText(c.db, rc)); };
  auto exec = [&](const char* sql) { return sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr); };

  const std::string name = inMemory ? std::string(":memory:") : path.string();
  int rc =
      sqlite3_open_v2(name.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failRc(rc);
  sqlite3_extended_result_codes(c.db, 1);

  if (!inMemory) {
    // A read-only file opens without error; it would only fail at the first save.
    if (sqlite3_db_readonly(c.db, "main") == 1)
      return fail(OpenFailure::Unavailable, "the file is read-only");
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // WAL: a commit appends to the log and a crash mid-write leaves the torn tail ignored.
    // FULL: the log is fsynced at every commit, so a save that returned survives power loss.
    if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return failRc(rc);
    if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return failRc(rc);

    std::string verdict;
    if ((rc = QuickCheck(c.db, verdict)) != SQLITE_OK) return failRc(rc);
    if (verdict != "ok") return fail(OpenFailure::Damaged, verdict);
  }

  if ((rc = exec(kSchema)) != SQLITE_OK) return failRc(rc);
  // A write at open shows now, not at the first save, that the file and its log can be written.
  if (!inMemory && (rc = exec("PRAGMA user_version = 1")) != SQLITE_OK) return failRc(rc);

  for (int i = 0; i < kStmtCount; ++i) {
    rc = sqlite3_prepare_v3(c.db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &c.stmts[i],
                            nullptr);
    if (rc == SQLITE_ERROR)  // a database, but with a table of some other layout
      return fail(OpenFailure::Damaged, "not a store file: " + ErrorText(c.db, rc));
    if (rc != SQLITE_OK) return failRc(rc);
  }
  return {};
}

}  // namespace

struct KeyValueFile::Impl {
  std::string storeName;
  fs::path path;
  StoreLogger logger;
  StoreChangeHook hook;
  Connection conn;
  bool persistent = false;

  void Log(const std::string& text) const { logger(storeName + ": " + text); }

  void Open(const fs::path& dataDir) {
    std::error_code ec;
    if (!EnsureDirectory(dataDir, ec)) {
      Log("cannot create data directory " + dataDir.string() + " (" + ec.message() + "); " +
          kMemoryNote);
      OpenInMemory();
      return;
    }
    OpenResult first = TryOpen(conn, path, false);
    if (first.failure == OpenFailure::None) {
      persistent = true;
      return;
    }
    if (first.failure == OpenFailure::Unavailable) {
      Log("cannot open " + path.string() + " for writing (" + first.reason + "); " + kMemoryNote);
      OpenInMemory();
      return;
    }
    const std::string problem =
        path.string() +
        (first.failure == OpenFailure::Damaged ? " is damaged (" : " cannot be read (") +
        first.reason + ")";
    std::string movedTo;
    std::string moveError;
    if (!MoveAside(movedTo, moveError)) {
      Log(problem + " and could not be moved aside (" + moveError + "); " + kMemoryNote);
      OpenInMemory();
      return;
    }
    OpenResult second = TryOpen(conn, path, false);
    if (second.failure != OpenFailure::None) {
      Log(problem + "; moved it to " + movedTo + ", but a new file cannot be opened (" +
          second.reason + "); " + kMemoryNote);
      OpenInMemory();
      return;
    }
    Log(problem + "; moved it to " + movedTo + " and started an empty store");
    persistent = true;
  }

  void OpenInMemory() {
    persistent = false;
    OpenResult r = TryOpen(conn, path, true);
    if (r.failure != OpenFailure::None)
      Log("cannot open an in-memory store either (" + r.reason + "); values will not be kept");
  }

  // Renames the file and its companions to the first free "<file>.corrupt-<n>". The log goes
  // first: a log left behind next to a fresh file would be replayed into it.
  bool MoveAside(std::string& movedTo, std::string& error) {
    const std::string base = path.string();
    std::error_code ec;
    std::string target;
    for (int n = 1;; ++n) {
      if (n > 100000) {
        error = "no free name";
        return false;
      }
      target = base + ".corrupt-" + std::to_string(n);
      std::error_code probe;
      if (!fs::exists(target, probe) && !fs::exists(target + "-wal", probe) &&
          !fs::exists(target + "-shm", probe))
        break;
    }
    for (const char* suffix : {"-wal", "-shm", ""}) {
      const fs::path from = base + suffix;
      std::error_code probe;
      if (*suffix != '\0' && !fs::exists(from, probe)) continue;
      fs::rename(from, target + suffix, ec);
      if (ec) {
        error = "renaming " + from.string() + ": " + ec.message();
        return false;
      }
    }
    movedTo = target;
    return true;
  }

  bool Commit(StatementUse& use, std::string_view action, std::string_view key) {
    int rc = sqlite3_step(use.get());
    if (rc == SQLITE_DONE) return true;
    Log("could not " + std::string(action) + " \"" + std::string(key) + "\" (" +
        ErrorText(conn.db, rc) + ")");
    return false;
  }

  bool NoDatabase(std::string_view action, std::string_view key) const {
    if (conn.db != nullptr) return false;
    Log("could not " + std::string(action) + " \"" + std::string(key) + "\" (no store open)");
    return true;
  }

  void Saved(std::string_view key) const {
    if (hook) hook(key);
  }
};

KeyValueFile::KeyValueFile(std::string storeName, const fs::path& dataDir,
                           std::string_view fileName, StoreLogger logger)
    : impl_(std::make_unique<Impl>()) {
  impl_->storeName = std::move(storeName);
  impl_->path = dataDir / fileName;
  impl_->logger = logger ? std::move(logger) : StoreLogger([](std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  impl_->Open(dataDir);
}

KeyValueFile::~KeyValueFile() { impl_->conn.Close(); }

bool KeyValueFile::Has(std::string_view key) const {
  if (impl_->conn.db == nullptr) return false;
  StatementUse use(impl_->conn.stmts[kHas]);
  BindText(use.get(), 1, key);
  int rc = sqlite3_step(use.get());
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE)
    impl_->Log("could not look up \"" + std::string(key) + "\" (" + ErrorText(impl_->conn.db, rc) +
               ")");
  return false;
}

std::optional<StoredValue> KeyValueFile::Read(std::string_view key) const {
  if (impl_->conn.db == nullptr) return std::nullopt;
  StatementUse use(impl_->conn.stmts[kRead]);
  sqlite3_stmt* s = use.get();
  BindText(s, 1, key);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE)
      impl_->Log("could not read \"" + std::string(key) + "\" (" + ErrorText(impl_->conn.db, rc) +
                 ")");
    return std::nullopt;
  }
  StoredValue v{static_cast<ValueKind>(sqlite3_column_int64(s, 0)), false, 0, {}};
  switch (sqlite3_column_type(s, 1)) {
    case SQLITE_INTEGER:
      v.isInteger = true;
      v.integer = sqlite3_column_int64(s, 1);
      break;
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      int bytes = sqlite3_column_bytes(s, 1);
      if (text != nullptr) v.text.assign(text, static_cast<std::size_t>(bytes));
      break;
    }
    default:  // no setter writes other storage classes; the kind will not match
      v.kind = ValueKind{0};
      break;
  }
  return v;
}

bool KeyValueFile::WriteInteger(std::string_view key, ValueKind kind, std::int64_t value) {
  if (impl_->NoDatabase("save", key)) return false;
  {
    StatementUse use(impl_->conn.stmts[kWrite]);
    BindText(use.get(), 1, key);
    sqlite3_bind_int64(use.get(), 2, static_cast<std::int64_t>(kind));
    sqlite3_bind_int64(use.get(), 3, value);
    if (!impl_->Commit(use, "save", key)) return false;
  }
  impl_->Saved(key);
  return true;
}

bool KeyValueFile::WriteText(std::string_view key, std::string_view value) {
  if (impl_->NoDatabase("save", key)) return false;
  {
    StatementUse use(impl_->conn.stmts[kWrite]);
    BindText(use.get(), 1, key);
    sqlite3_bind_int64(use.get(), 2, static_cast<std::int64_t>(ValueKind::Text));
    BindText(use.get(), 3, value);
    if (!impl_->Commit(use, "save", key)) return false;
  }
  impl_->Saved(key);
  return true;
}

bool KeyValueFile::Delete(std::string_view key) {
  if (impl_->NoDatabase("delete", key)) return false;
  StatementUse use(impl_->conn.stmts[kDelete]);
  BindText(use.get(), 1, key);
  return impl_->Commit(use, "delete", key);
}

bool KeyValueFile::DeleteAll() {
  if (impl_->NoDatabase("delete", "*")) return false;
  StatementUse use(impl_->conn.stmts[kDeleteAll]);
  return impl_->Commit(use, "delete", "*");
}

void KeyValueFile::SetChangeHook(StoreChangeHook hook) { impl_->hook = std::move(hook); }

bool KeyValueFile::IsPersistent() const { return impl_->persistent; }

const fs::path& KeyValueFile::FilePath() const { return impl_->path; }

}  // namespace rt::store_internal
