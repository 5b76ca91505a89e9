// Storage on SQLite: one database file in write-ahead-log mode, synchronous=FULL so that a
// committed transaction survives a crash of the process or of the machine.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "connection_pool.hpp"
#include "storage.hpp"

namespace glintmask::server {

namespace {

// SQLite maps the WAL index (PATH-shm) into memory shared with every process on the database. Once
// that file can no longer be written through the mapping (made immutable, truncated by someone
// else), the next touch of the page raises SIGBUS inside SQLite, where no error can be returned.
// The handler tells which file it was and stops the process with exit status 1 instead of a crash;
// a SIGBUS on any other address keeps its default action.
constexpr char kShmSuffix[] = "-shm";

// A name shorter than the suffix gives false before the comparison, so `s + n - k` does not point
// before the start of `s`. The length is passed in because the names checked here lie inside the
// maps buffer and have no terminating zero.
bool EndsWith(const char* s, std::size_t n, const char* suffix) {
  std::size_t k = std::strlen(suffix);
  return n >= k && std::memcmp(s + n - k, suffix, k) == 0;
}

// Moves the caller's `p` past the digits it consumes, so the caller can look at the character that
// ended the number. For "7f-" it yields 7 * 16 + 15 = 127 and leaves `p` on '-'. Only lowercase
// digits count, which is how the kernel prints addresses; with no digit at all the result is 0 and
// `p` does not move.
std::uintptr_t ParseHex(const char*& p, const char* end) {
  std::uintptr_t v = 0;
  for (; p < end; ++p) {
    char c = *p;
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) break;
    v = v * 16 + static_cast<std::uintptr_t>(d);
  }
  return v;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path". Writes the path of the
// mapping to `path` when `addr` lies in it and returns its length, else 0.
std::size_t MappingPathAt(const char* line, std::size_t n, std::uintptr_t addr, const char** path) {
  const char* p = line;
  const char* end = line + n;
  std::uintptr_t from = ParseHex(p, end);
  if (p >= end || *p != '-') return 0;
  ++p;
  std::uintptr_t to = ParseHex(p, end);
  // The end address is exclusive: for "1000-2000" the address 0x1fff lies in the mapping and
  // 0x2000 does not.
  if (addr < from || addr >= to) return 0;
  for (int field = 0; field < 4; ++field) {  // perms, offset, dev, inode
    while (p < end && *p == ' ') ++p;
    while (p < end && *p != ' ') ++p;
  }
  while (p < end && *p == ' ') ++p;
  *path = p;
  // The rest of the line is the path, blanks included, so a trailing " (deleted)" stays part of
  // it. An anonymous mapping has no path and gives 0, the same answer as an address outside the
  // range.
  return static_cast<std::size_t>(end - p);
}

// Loops because write may take only part of the text. On an error it gives up silently, since
// standard error is the only place a message could go.
void WriteAll(const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDERR_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Only async-signal-safe calls: open, read, write, close, _exit.
void OnSigbus(int sig, siginfo_t* info, void*) {
  auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // A positive si_code means the kernel raised the signal for a real fault, and only then does
  // si_addr hold the faulting address. For a SIGBUS sent by kill or raise the search through the
  // mappings is skipped.
  int fd = info->si_code > 0 ? ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC) : -1;
  if (fd >= 0) {
    char buf[4096];  // on the faulting thread's stack: two threads may fault at once
    // `used` counts the bytes at the front of `buf` that are waiting to be parsed: the unfinished
    // line left by the previous read, then the new data appended behind it.
    std::size_t used = 0;
    for (;;) {
      ssize_t r = ::read(fd, buf + used, sizeof(buf) - used);
      if (r <= 0) break;
      used += static_cast<std::size_t>(r);
      std::size_t start = 0;
      for (std::size_t i = 0; i < used; ++i) {
        if (buf[i] != '\n') continue;
        const char* path = nullptr;
        std::size_t len = MappingPathAt(buf + start, i - start, addr, &path);
        // The kernel appends " (deleted)" to the path of a mapped file that has been unlinked, so
        // a removed -shm file needs the second suffix.
        if (len > 0 && (EndsWith(path, len, kShmSuffix) || EndsWith(path, len, "-shm (deleted)"))) {
          static const char head[] = "glintmask-server: the SQLite shared-memory file ";
          static const char tail[] =
              " can no longer be written (immutable, read-only or truncated); stopping. Make it "
              "writable, or remove it while no server runs, and start again.\n";
          WriteAll(head, sizeof(head) - 1);
          WriteAll(path, len);
          WriteAll(tail, sizeof(tail) - 1);
          ::_exit(1);
        }
        // The next line begins after this newline. When the loop ends, `start` is the offset of
        // the last, still incomplete line.
        start = i + 1;
      }
      // Without this reset the buffer would stay full, the next read would be asked for 0 bytes,
      // and its result of 0 would be taken for the end of the file.
      if (start == 0 && used == sizeof(buf)) used = 0;  // a line longer than the buffer: skip it
      else {
        // Moves the incomplete line to the front so that the next read completes it. With used =
        // 4096 and start = 4000, 96 bytes move and 4000 become free. The two ranges may overlap,
        // hence memmove.
        std::memmove(buf, buf + start, used - start);
        used -= start;
      }
    }
    ::close(fd);
  }
  // Not ours: the default action, from the same fault once the handler returns.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  // A signal that was sent has no faulting instruction to run again, so it is raised once more.
  // SIGBUS is blocked while its handler runs, so the new one stays pending and takes the default
  // action on return.
  if (info->si_code <= 0) ::raise(sig);
}

void InstallSigbusHandler() {
  // A signal handler belongs to the whole process, so opening several storages still installs it
  // once.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = OnSigbus;
    // SA_SIGINFO selects the three-argument handler; without it OnSigbus would not get the
    // siginfo_t it reads the address from.
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, nullptr);
  });
}

// A -shm file that cannot be opened for writing would leave SQLite a read-only WAL index: refused
// at open with a clear reason instead of failing at the first write.
void CheckShmWritable(const std::string& db_path) {
  std::string shm = db_path + kShmSuffix;
  struct stat st {};
  // lstat looks at the name itself, so a symbolic link is rejected below as not a regular file.
  // O_NOFOLLOW on the open keeps that rule if the name turns into a link between the two calls.
  if (::lstat(shm.c_str(), &st) != 0) return;  // made by SQLite when needed
  if (!S_ISREG(st.st_mode))
    throw StorageError("sqlite: the shared-memory file " + shm + " is not a regular file; remove it while no server runs");
  int fd = ::open(shm.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    throw StorageError("sqlite: the shared-memory file " + shm + " cannot be written (" + std::strerror(errno) +
                       "); make it writable, or remove it while no server runs");
  ::close(fd);
}

// One schema step. Migrate runs the entries in array order and records `version` in
// schema_migrations, so a version must be unique and new entries go at the end. `sql` may hold
// several statements because it runs through sqlite3_exec.
struct Migration {
  int version;
  const char* sql;
};

// Append only: a released migration is never edited.
const Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  province TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  UNIQUE (name, province)
);
CREATE TABLE scores (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  game_id INTEGER NOT NULL,
  score INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX scores_by_time ON scores (created_at);
CREATE TABLE events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  date_start TEXT NOT NULL,
  date_end TEXT NOT NULL
);
CREATE TABLE versions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  version TEXT NOT NULL,
  detail TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE banners (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  details TEXT NOT NULL,
  image_ext TEXT NOT NULL,
  position INTEGER NOT NULL
);
)sql"},
    {2, R"sql(
CREATE TABLE player_tokens (
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL
);
CREATE TABLE health_probe (
  id INTEGER PRIMARY KEY,
  probed_at INTEGER NOT NULL
);
)sql"},
};

// sqlite3_errmsg describes the latest failed call on the connection, so this must be called before
// the connection is used for anything else. A null `db` means SQLite could not even allocate the
// handle.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  throw StorageError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Owns one prepared statement and turns SQLite error codes into StorageError. Parameters are
// numbered from 1, result columns from 0. Declare it after the Lease whose connection it uses:
// locals are destroyed in reverse order, so the statement is finalized before the connection goes
// back to the pool.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare leaves `stmt_` null, so nothing leaks although the destructor does not run
    // when the constructor throws.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail(db, "prepare");
  }
  ~Stmt() { sqlite3_finalize(stmt_); }
  // Two copies would finalize the same statement twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& Bind(int i, std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, i, v));
    return *this;
  }
  Stmt& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // bound. The length is passed explicitly, so a zero byte inside the value does not cut it
    // short.
    Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is available.
  bool Step() {
    // Each result other than a row or the end throws, including a database still locked when the
    // busy timeout runs out. Don't call again after false: SQLite would start the statement over
    // from the beginning.
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
  }
  // Steps to the end and discards remaining rows. Outside a transaction this is also what commits
  // a write, so errors at that point surface here as exceptions.
  void Run() {
    while (Step()) {
    }
  }
  void Reset() {
    // A statement that has been stepped must be reset before new values can be bound. The result
    // is ignored because it only repeats a failure of the last Step, which has already thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    // The text is fetched before its byte count, so that the count belongs to the UTF-8 form. SQL
    // NULL comes back as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) Fail(db_, "bind");
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    // The message is copied before it is freed, because SQLite allocated it and it must go back
    // through sqlite3_free.
    std::string msg = err ? err : "error";
    sqlite3_free(err);
    throw StorageError(std::string("sqlite: ") + msg);
  }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class WriteTxn {
 public:
  // IMMEDIATE takes the write lock at once, so what is read inside the transaction cannot be
  // changed by another writer before the commit. If BEGIN fails the constructor throws, and no
  // ROLLBACK follows.
  explicit WriteTxn(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
  ~WriteTxn() {
    // Calls sqlite3_exec directly because Exec throws, and a destructor may run while another
    // exception is already in flight.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Exec(db_, "COMMIT");
    // Set only after COMMIT succeeded; when it fails, Exec throws and the destructor rolls back.
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// A date text that ParseDate does not accept becomes a default CivilDate, so one bad row does not
// make ListEvents fail.
CivilDate DateOrEpoch(const std::string& s) { return ParseDate(s).value_or(CivilDate{}); }

// Each call borrows one connection through Lease, runs its statements and gives it back. The
// tables must exist first, so Migrate comes before the data calls. The single-statement writes
// rely on SQLite's implicit transaction; work that must succeed or fail as a whole uses WriteTxn.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(std::string path, int pool_size) : path_(std::move(path)) {
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) {
      // A failure to create the directory is not reported here; opening the database then fails
      // and names the path.
      std::error_code ec;
      std::filesystem::create_directories(parent, ec);
    }
    InstallSigbusHandler();
    CheckShmWritable(path_);
    // A pool size of 0 or less still opens one connection.
    for (int i = 0; i < std::max(1, pool_size); ++i) pool_.Add(OpenConnection());
    // Taken after the connections are open, because opening may have just created the file. Device
    // and inode together identify the file that CheckFile compares against later.
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) throw StorageError("sqlite: " + path_ + " is not there after opening it");
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
  ~SqliteStorage() override {
    // The connections close before the lock file does, so another server cannot get the lock while
    // this one still has the database open.
    for (sqlite3* db : pool_.All()) sqlite3_close(db);
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

  std::string Describe() const override { return "sqlite:" + path_; }
  PoolStats Pool() const override { return pool_.Stats(); }

  // May be run on each start: versions already recorded are skipped. Each migration commits
  // together with its row in schema_migrations, so a failure leaves the earlier ones in place and
  // nothing of the failed one.
  void Migrate() override {
    Lease c(*this);
    Exec(c.db, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    for (const Migration& m : kMigrations) {
      // The write lock is taken before the version is looked up. Two processes migrating at once
      // therefore cannot both find it absent and apply it twice.
      WriteTxn txn(c.db);
      Stmt q(c.db, "SELECT 1 FROM schema_migrations WHERE version = ?");
      q.Bind(1, m.version);
      // Leaving the iteration destroys `q` and then `txn`, which rolls back a transaction that
      // changed nothing.
      if (q.Step()) continue;
      Exec(c.db, m.sql);
      Stmt ins(c.db, "INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)");
      ins.Bind(1, m.version).Bind(2, SystemClock().Now()).Run();
      txn.Commit();
    }
  }

  // Gives 0 when no migration is recorded. It throws when schema_migrations does not exist, so
  // Migrate must have run on this database before.
  int SchemaVersion() override {
    Lease c(*this);
    Stmt q(c.db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return q.Step() ? static_cast<int>(q.Int(0)) : 0;
  }

  std::optional<std::int64_t> InsertPlayer(const std::string& name, const std::string& province, TimeUs now) override {
    CheckFile();
    Lease c(*this);
    Stmt q(c.db,
           "INSERT INTO players (name, province, created_at) VALUES (?, ?, ?) "
           "ON CONFLICT (name, province) DO NOTHING RETURNING id");
    q.Bind(1, name).Bind(2, province).Bind(3, now);
    // ON CONFLICT DO NOTHING returns no row when the name is already taken in that province, so
    // nullopt means a duplicate and not a failure.
    if (!q.Step()) return std::nullopt;
    std::int64_t id = q.Int(0);
    // The row with the id arrives before the statement has finished. Running it to the end commits
    // the insert, and a failing commit throws here instead of being lost in the destructor.
    q.Run();
    return id;
  }

  std::optional<PlayerRow> FindPlayer(std::int64_t id) override {
    Lease c(*this);
    Stmt q(c.db, "SELECT id, name, province, created_at FROM players WHERE id = ?");
    q.Bind(1, id);
    if (!q.Step()) return std::nullopt;
    return PlayerRow{q.Int(0), q.Text(1), q.Text(2), q.Int(3)};
  }

  std::optional<PlayerRow> FindPlayerByName(const std::string& name, const std::string& province) override {
    Lease c(*this);
    Stmt q(c.db, "SELECT id, name, province, created_at FROM players WHERE name = ? AND province = ?");
    q.Bind(1, name).Bind(2, province);
    if (!q.Step()) return std::nullopt;
    return PlayerRow{q.Int(0), q.Text(1), q.Text(2), q.Int(3)};
  }

  // Rows are handed over one at a time while the statement is open, so the table is never held in
  // memory as a whole. The connection stays borrowed until the last callback returns; a callback
  // that uses this storage takes another one.
  void ForEachPlayer(const std::function<void(PlayerRow&&)>& fn) override {
    Lease c(*this);
    Stmt q(c.db, "SELECT id, name, province, created_at FROM players ORDER BY id");
    while (q.Step()) fn(PlayerRow{q.Int(0), q.Text(1), q.Text(2), q.Int(3)});
  }

  // Stores all rows or none. The ids are collected aside and copied into `rows` only after the
  // commit and the second file check, so the caller's rows are unchanged when this throws.
  void InsertScores(std::vector<ScoreRow>& rows) override {
    CheckFile();
    Lease c(*this);
    WriteTxn txn(c.db);
    Stmt q(c.db, "INSERT INTO scores (player_id, game_id, score, created_at) VALUES (?, ?, ?, ?) RETURNING id");
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const ScoreRow& r : rows) {
      q.Bind(1, r.player_id).Bind(2, r.game_id).Bind(3, r.score).Bind(4, r.created_at);
      if (!q.Step()) throw StorageError("sqlite: insert returned no id");
      ids.push_back(q.Int(0));
      // Finishes the statement after its one row, then Reset readies it for the next score; an
      // insert still in progress would also stand in the way of COMMIT.
      q.Run();
      q.Reset();
    }
    txn.Commit();
    // Committed into a file that was removed or replaced meanwhile is not stored.
    CheckFile();
    for (size_t i = 0; i < rows.size(); ++i) rows[i].id = ids[i];
  }

  void InsertToken(std::int64_t player_id, const std::string& token_hash, TimeUs now) override {
    CheckFile();
    Lease c(*this);
    Stmt q(c.db, "INSERT INTO player_tokens (token_hash, player_id, created_at) VALUES (?, ?, ?)");
    // A token hash that is already stored breaks the primary key, and an unknown player the
    // foreign key; both throw.
    q.Bind(1, token_hash).Bind(2, player_id).Bind(3, now).Run();
    CheckFile();
  }

  void ForEachToken(const std::function<void(std::int64_t, const std::string&)>& fn) override {
    Lease c(*this);
    Stmt q(c.db, "SELECT player_id, token_hash FROM player_tokens");
    while (q.Step()) fn(q.Int(0), q.Text(1));
  }

  std::optional<std::int64_t> TokenOwner(const std::string& token_hash) override {
    Lease c(*this);
    Stmt q(c.db, "SELECT player_id FROM player_tokens WHERE token_hash = ?");
    q.Bind(1, token_hash);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
  }

  // Makes a real committed write, so a full disk or a read-only database shows up, which a plain
  // read would not reveal. The upsert reuses id 1, so the table does not grow.
  void Probe() override {
    CheckFile();
    Lease c(*this);
    Stmt q(c.db, "INSERT INTO health_probe (id, probed_at) VALUES (1, ?) ON CONFLICT (id) DO UPDATE SET probed_at = excluded.probed_at");
    q.Bind(1, SystemClock().Now()).Run();
    CheckFile();
  }

  void HoldExclusively() override {
    // A second call keeps the lock already held; opening the file again would give a separate
    // flock that conflicts with the first.
    if (lock_fd_ >= 0) return;
    // A lock file beside the database: flock on the database file itself would share a descriptor
    // table entry with SQLite's own POSIX locks, which closing any descriptor of it drops.
    std::string lock_path = path_ + ".server-lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw StorageError("sqlite: cannot open the lock file " + lock_path + ": " + std::strerror(errno));
    // LOCK_NB fails at once instead of waiting for the other server. The lock lives with the open
    // descriptor, not with the file's existence, so a lock file left by a dead process does not
    // block a start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      throw StorageError("another glintmask-server is serving " + path_ + " (it holds " + lock_path +
                         "); stop it first, or give this one another database");
    }
    lock_fd_ = fd;
  }

  // The range is half-open: with from = 100 and to = 200 a score at 100 is delivered and one at
  // 200 is not, so adjoining ranges share no score.
  void ForEachScore(TimeUs from, TimeUs to, const std::function<void(const ScoreRow&)>& fn) override {
    Lease c(*this);
    Stmt q(c.db,
           "SELECT id, player_id, game_id, score, created_at FROM scores "
           "WHERE created_at >= ? AND created_at < ? ORDER BY id");
    q.Bind(1, from).Bind(2, to);
    while (q.Step()) fn(ScoreRow{q.Int(0), q.Int(1), static_cast<int>(q.Int(2)), q.Int(3), q.Int(4)});
  }

  std::int64_t CountScores() override {
    Lease c(*this);
    Stmt q(c.db, "SELECT COUNT(*) FROM scores");
    return q.Step() ? q.Int(0) : 0;
  }

  std::int64_t InsertEvent(const EventRow& row) override {
    Lease c(*this);
    Stmt q(c.db, "INSERT INTO events (name, date_start, date_end) VALUES (?, ?, ?) RETURNING id");
    q.Bind(1, row.name).Bind(2, FormatDate(row.date_start)).Bind(3, FormatDate(row.date_end));
    if (!q.Step()) throw StorageError("sqlite: insert returned no id");
    std::int64_t id = q.Int(0);
    q.Run();
    return id;
  }

  bool DeleteEvent(std::int64_t id) override {
    Lease c(*this);
    Stmt q(c.db, "DELETE FROM events WHERE id = ?");
    q.Bind(1, id).Run();
    // The change count belongs to the connection, so it is read before the lease ends and another
    // call can use it. An unknown id gives 0 and thus false.
    return sqlite3_changes(c.db) > 0;
  }

  std::vector<EventRow> ListEvents() override {
    Lease c(*this);
    Stmt q(c.db, "SELECT id, name, date_start, date_end FROM events ORDER BY date_start, id");
    std::vector<EventRow> out;
    while (q.Step()) out.push_back(EventRow{q.Int(0), q.Text(1), DateOrEpoch(q.Text(2)), DateOrEpoch(q.Text(3))});
    return out;
  }

  std::int64_t InsertVersion(const std::string& version, const std::string& detail, TimeUs now) override {
    Lease c(*this);
    Stmt q(c.db, "INSERT INTO versions (version, detail, created_at) VALUES (?, ?, ?) RETURNING id");
    q.Bind(1, version).Bind(2, detail).Bind(3, now);
    if (!q.Step()) throw StorageError("sqlite: insert returned no id");
    std::int64_t id = q.Int(0);
    q.Run();
    return id;
  }

  std::optional<VersionRow> LatestVersion() override {
    Lease c(*this);
    // The latest version is the one inserted last, whatever its created_at says.
    Stmt q(c.db, "SELECT id, version, detail, created_at FROM versions ORDER BY id DESC LIMIT 1");
    if (!q.Step()) return std::nullopt;
    return VersionRow{q.Int(0), q.Text(1), q.Text(2), q.Int(3)};
  }

  std::int64_t InsertBanner(const BannerRow& row) override {
    Lease c(*this);
    Stmt q(c.db, "INSERT INTO banners (name, details, image_ext, position) VALUES (?, ?, ?, ?) RETURNING id");
    q.Bind(1, row.name).Bind(2, row.details).Bind(3, row.image_ext).Bind(4, row.position);
    if (!q.Step()) throw StorageError("sqlite: insert returned no id");
    std::int64_t id = q.Int(0);
    q.Run();
    return id;
  }

  bool DeleteBanner(std::int64_t id) override {
    Lease c(*this);
    Stmt q(c.db, "DELETE FROM banners WHERE id = ?");
    q.Bind(1, id).Run();
    return sqlite3_changes(c.db) > 0;
  }

  std::vector<BannerRow> ListBanners() override {
    Lease c(*this);
    // Banners sharing a position come out in the order of their ids, which keeps the list stable.
    Stmt q(c.db, "SELECT id, name, details, image_ext, position FROM banners ORDER BY position, id");
    std::vector<BannerRow> out;
    while (q.Step()) out.push_back(BannerRow{q.Int(0), q.Text(1), q.Text(2), q.Text(3), q.Int(4)});
    return out;
  }

  std::int64_t MaxPlayerId() override {
    Lease c(*this);
    Stmt q(c.db, "SELECT COALESCE(MAX(id), 0) FROM players");
    return q.Step() ? q.Int(0) : 0;
  }

  std::int64_t MaxScoreId() override {
    Lease c(*this);
    Stmt q(c.db, "SELECT COALESCE(MAX(id), 0) FROM scores");
    return q.Step() ? q.Int(0) : 0;
  }

  // Inserts rows with the ids the caller chose, in one transaction. A duplicate id, or a name
  // already used in its province, throws and undoes the whole batch.
  void BulkInsert(const std::vector<PlayerRow>& players, const std::vector<ScoreRow>& scores) override {
    Lease c(*this);
    WriteTxn txn(c.db);
    Stmt p(c.db, "INSERT INTO players (id, name, province, created_at) VALUES (?, ?, ?, ?)");
    for (const PlayerRow& r : players) {
      p.Bind(1, r.id).Bind(2, r.name).Bind(3, r.province).Bind(4, r.created_at).Run();
      p.Reset();
    }
    // Scores follow the players because the foreign key is checked on each insert, and a score may
    // belong to a player of the same batch.
    Stmt s(c.db, "INSERT INTO scores (id, player_id, game_id, score, created_at) VALUES (?, ?, ?, ?, ?)");
    for (const ScoreRow& r : scores) {
      s.Bind(1, r.id).Bind(2, r.player_id).Bind(3, r.game_id).Bind(4, r.score).Bind(5, r.created_at).Run();
      s.Reset();
    }
    txn.Commit();
  }

 private:
  sqlite3* OpenConnection() {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
      // SQLite usually hands out a handle even when opening fails, and it must still be closed.
      // The message is copied first because it belongs to that handle.
      sqlite3_close(db);
      throw StorageError("sqlite: cannot open " + path_ + ": " + msg);
    }
    sqlite3_busy_timeout(db, 10000);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db, "PRAGMA synchronous=FULL");
    // This setting and synchronous apply to one connection only, so each connection of the pool
    // has to set them; WAL mode is stored in the database file.
    Exec(db, "PRAGMA foreign_keys=ON");
    return db;
  }

  // A connection borrowed from the pool for one call.
  struct Lease {
    // Declare it first in a method, so that it is destroyed last, after the statements and the
    // transaction that use `db`. The destructor gives the connection back on exceptions too.
    explicit Lease(SqliteStorage& s) : pool(s.pool_), db(pool.Take()) {}
    ~Lease() { pool.Give(db); }
    ConnectionPool<sqlite3*>& pool;
    sqlite3* db;
  };

  // The open connections write to the file they opened: once the path names no file or another
  // one, their commits would be lost at the next start, so writes are refused.
  void CheckFile() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || st.st_dev != device_ || st.st_ino != inode_)
      throw StorageError("sqlite: the database file " + path_ + " was removed or replaced while open");
  }

  std::string path_;
  ConnectionPool<sqlite3*> pool_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  // -1 while the server lock is not held.
  int lock_fd_ = -1;
};

}  // namespace

// Opens the connections and throws StorageError if that fails. It neither creates the tables nor
// takes the server lock; the caller does that with Migrate and HoldExclusively.
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int pool_size) {
  return std::make_unique<SqliteStorage>(path, pool_size);
}

}  // namespace glintmask::server
