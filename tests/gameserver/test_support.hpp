// Shared fixtures of the server tests: a fresh database of either backend, an in-process server on
// a loopback port, an HTTP client, and a child-process runner for the executable.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "clock.hpp"
#include "game_service.hpp"
#include "http_server.hpp"
#include "metrics.hpp"
#include "storage.hpp"

namespace httplib {
class Client;
}

namespace glintmask::server::testing {

enum class Backend { Sqlite, Postgres };
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);
// Names the backend in test names and messages.
void PrintTo(Backend b, std::ostream* os);
inline const auto kBackends = ::testing::Values(Backend::Sqlite, Backend::Postgres);

// The PostgreSQL URL of the test cluster, or nullopt after having failed or skipped the test.
// Missing GLINTMASK_TEST_POSTGRES_URL fails the test unless GLINTMASK_SKIP_POSTGRES=1.
#define GM_REQUIRE_BACKEND(backend)                                                                  \
  do {                                                                                               \
    if ((backend) == ::glintmask::server::testing::Backend::Postgres) {                              \
      if (!::glintmask::server::testing::PostgresBaseUrl()) {                                        \
        if (::glintmask::server::testing::SkipPostgres())                                            \
          GTEST_SKIP() << "GLINTMASK_SKIP_POSTGRES=1: PostgreSQL tests skipped";                     \
        FAIL() << "GLINTMASK_TEST_POSTGRES_URL is not set: run eval \"$(scripts/start-postgres)\" " \
                  "first, or set GLINTMASK_SKIP_POSTGRES=1 to skip the PostgreSQL tests";            \
      }                                                                                              \
    }                                                                                                \
  } while (0)

std::optional<std::string> PostgresBaseUrl();
bool SkipPostgres();

// A fresh, empty database: a temporary SQLite file, or a schema of its own in the test cluster
// (dropped at the end).
class TestDatabase {
 public:
  explicit TestDatabase(Backend backend);
  ~TestDatabase();
  const std::string& Url() const { return url_; }
  const std::filesystem::path& Dir() const { return dir_; }
  std::unique_ptr<Storage> Open(int pool = 4) const;

 private:
  Backend backend_;
  std::filesystem::path dir_;
  std::string url_;
  std::string schema_;
};

// A storage that hands every call to another; tests override the calls they break or watch.
class ForwardingStorage : public Storage {
 public:
  explicit ForwardingStorage(std::unique_ptr<Storage> inner) : in_(std::move(inner)) {}
  std::string Describe() const override { return in_->Describe(); }
  void Migrate() override { in_->Migrate(); }
  int SchemaVersion() override { return in_->SchemaVersion(); }
  std::optional<std::int64_t> InsertPlayer(const std::string& n, const std::string& p, TimeUs t) override { return in_->InsertPlayer(n, p, t); }
  std::optional<PlayerRow> FindPlayer(std::int64_t id) override { return in_->FindPlayer(id); }
  std::vector<PlayerRow> FindPlayers(const std::vector<std::int64_t>& ids) override { return in_->FindPlayers(ids); }
  std::optional<PlayerRow> FindPlayerByName(const std::string& n, const std::string& p) override { return in_->FindPlayerByName(n, p); }
  void ForEachPlayer(const std::function<void(PlayerRow&&)>& fn) override { in_->ForEachPlayer(fn); }
  void InsertScores(std::vector<ScoreRow>& rows) override { in_->InsertScores(rows); }
  void ForEachScore(TimeUs a, TimeUs b, const std::function<void(const ScoreRow&)>& fn) override { in_->ForEachScore(a, b, fn); }
  std::int64_t CountScores() override { return in_->CountScores(); }
  std::int64_t InsertEvent(const EventRow& r) override { return in_->InsertEvent(r); }
  bool DeleteEvent(std::int64_t id) override { return in_->DeleteEvent(id); }
  std::vector<EventRow> ListEvents() override { return in_->ListEvents(); }
  std::int64_t InsertVersion(const std::string& v, const std::string& d, TimeUs t) override { return in_->InsertVersion(v, d, t); }
  std::optional<VersionRow> LatestVersion() override { return in_->LatestVersion(); }
  std::int64_t InsertBanner(const BannerRow& r) override { return in_->InsertBanner(r); }
  bool DeleteBanner(std::int64_t id) override { return in_->DeleteBanner(id); }
  std::vector<BannerRow> ListBanners() override { return in_->ListBanners(); }
  void InsertToken(std::int64_t p, const std::string& h, TimeUs t) override { in_->InsertToken(p, h, t); }
  void ForEachToken(const std::function<void(std::int64_t, const std::string&)>& fn) override { in_->ForEachToken(fn); }
  std::optional<std::int64_t> TokenOwner(const std::string& h) override { return in_->TokenOwner(h); }
  void Probe() override { in_->Probe(); }
  PoolStats Pool() const override { return in_->Pool(); }
  std::int64_t MaxPlayerId() override { return in_->MaxPlayerId(); }
  std::int64_t MaxScoreId() override { return in_->MaxScoreId(); }
  void BulkInsert(const std::vector<PlayerRow>& p, const std::vector<ScoreRow>& s) override { in_->BulkInsert(p, s); }

 private:
  std::unique_ptr<Storage> in_;
};

struct HttpResult {
  int status = 0;
  std::string body;
  std::string content_type;
  nlohmann::json json;  // null when the body is not JSON
  std::string Status() const { return json.is_object() && json.contains("status") && json["status"].is_string() ? json["status"].get<std::string>() : "<none>"; }
};

using Fields = std::vector<std::pair<std::string, std::string>>;
std::string EncodeForm(const Fields& fields);

// GameService + HttpServer on 127.0.0.1:0, with a clock that stands still until moved. The
// per-address registration and failed-login limits are off unless the options set other values
// than the defaults.
class TestServer {
 public:
  TestServer(Backend backend, ServiceOptions service = {}, HttpOptions http = DefaultHttp(),
             TimeUs start = kDefaultStart);
  TestServer(std::unique_ptr<Storage> storage, std::filesystem::path dir, ServiceOptions service = {},
             HttpOptions http = DefaultHttp(), TimeUs start = kDefaultStart);
  ~TestServer();

  static HttpOptions DefaultHttp();
  // 2024-03-10T12:00:00+07:00
  static constexpr TimeUs kDefaultStart = 1710046800LL * kMicrosPerSecond;

  HttpResult Post(const std::string& path, const Fields& fields);
  HttpResult PostRaw(const std::string& path, const std::string& body, const std::string& content_type);
  HttpResult Get(const std::string& path);
  HttpResult Request(const std::string& method, const std::string& path, const std::string& body = "",
                     const std::string& content_type = "");

  // Registers and returns the player ID (asserts success); keeps the player's sign-in token,
  // which Score() sends.
  std::string Register(const std::string& name, const std::string& prov = "Bali");
  std::string Token(const std::string& id) const;
  HttpResult Score(const std::string& id, const std::string& game, const std::string& score);
  HttpResult Board(const std::string& id, const std::string& filter);

  ManualClock& Clock() { return *clock_; }
  GameService& Service() { return *service_; }
  Storage& Db() { return service_->GetStorage(); }
  HttpServer& Http() { return *http_; }
  ServerMetrics& Metrics() { return *metrics_; }
  int Port() const { return port_; }
  const std::filesystem::path& BannerDir() const { return banner_dir_; }

 private:
  void Init(std::unique_ptr<Storage> storage, ServiceOptions service, HttpOptions http, TimeUs start);
  std::unique_ptr<TestDatabase> db_;
  std::filesystem::path banner_dir_;
  std::shared_ptr<ManualClock> clock_;
  std::unique_ptr<GameService> service_;
  std::unique_ptr<ServerMetrics> metrics_;
  std::unique_ptr<HttpServer> http_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
  std::map<std::string, std::string> tokens_;
};

// A child process with its stdout read line by line.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, bool capture_stderr = true);
  ~ChildProcess();
  // The next line of stdout (without the newline), or nullopt at end of output or after timeout.
  std::optional<std::string> ReadLine(int timeout_ms);
  void Signal(int sig);
  // Waits for the exit; returns the exit status, 128+signal for a signal, -1 on timeout.
  int Wait(int timeout_ms);
  int Pid() const { return pid_; }
  std::string Stderr();

 private:
  int pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string buffer_;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a command to its end; returns exit status and output.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
RunResult RunCommand(const std::vector<std::string>& argv, int timeout_ms = 60000);

std::filesystem::path MakeTempDir(const std::string& tag);

// A sample picture packaged by Debian (python3-skimage), e.g. "astronaut.png".
std::filesystem::path SamplePicture(const std::string& name);
std::string ReadFile(const std::filesystem::path& path);

// A plain TCP connection for traffic that no well-behaved client sends: raw bytes, slow bytes,
// many connections, from a chosen loopback source address (127.0.0.2 and up).
class RawConnection {
 public:
  RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool Connected() const { return fd_ >= 0; }
  // False when the peer closed or reset the connection.
  bool Send(const std::string& bytes);
  // Reads until `count` whole answers (header + Content-Length body) arrived, the peer closed,
  // or `timeout_ms` passed; returns what was read.
  std::string ReadAnswers(int count, int timeout_ms);
  // True when the peer closes the connection (EOF or reset) within `timeout_ms`; bytes that
  // arrive before are kept in Received().
  bool ClosedWithin(int timeout_ms);
  const std::string& Received() const { return received_; }

 private:
  int fd_ = -1;
  std::string received_;
};

// The answers in `bytes` (status code and body of each), in order.
struct RawAnswer {
  int status = 0;
  std::string head;
  std::string body;
};
std::vector<RawAnswer> SplitAnswers(const std::string& bytes);

}  // namespace glintmask::server::testing
