/*
 * Gives the tests their surroundings: throwaway databases, a complete server inside the test
 * process, child processes and raw TCP connections. A TestDatabase owns a temporary folder and, on
 * PostgreSQL, a schema, and hands out migrated storages. TestServer puts the service, metrics and
 * HTTP server on top of such a storage and talks to them over real HTTP, remembering the token of
 * each player it registers. Where HTTP in one process is not enough, ChildProcess runs a program
 * with its output piped back, and RawConnection sends exact bytes and splits the answers. The
 * waiting reads take a time limit, so a silent peer cannot hang them.
 */
#include "test_support.hpp"

#include "server_routes.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdlib>
#include <httplib.h>
#include <random>
#include <thread>

namespace glintmask::server::testing {

// The result becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "sqlite" : "postgres";
}

void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Sqlite ? "sqlite" : "postgres"); }

// A variable that is set but empty counts as unset.
std::optional<std::string> PostgresBaseUrl() {
  const char* url = std::getenv("GLINTMASK_TEST_POSTGRES_URL");
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

bool SkipPostgres() {
  const char* skip = std::getenv("GLINTMASK_SKIP_POSTGRES");
  return skip && std::string(skip) == "1";
}

// Creates a new folder under TMPDIR, or /tmp when that is unset or empty, and leaves its removal
// to the caller. mkdtemp overwrites the six X characters in place, which is why the pattern is
// copied into a writable buffer ending in a zero byte.
std::filesystem::path MakeTempDir(const std::string& tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gm-" + tag + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return std::filesystem::path(buf.data());
}

namespace {
// Runs one statement on a connection of its own. Only a statement that returns no rows passes,
// since a query would end in another result status and throw.
void PgExec(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("cannot connect to the test cluster: " + msg);
  }
  PGresult* r = PQexec(c, sql.c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // The message belongs to the connection, so it is copied before PQfinish frees it.
  std::string msg = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("test cluster: " + msg);
}

std::atomic<int> g_schema_counter{0};
}  // namespace

// On SQLite the database is a file in the temporary folder. On PostgreSQL all tests share one
// cluster, and a schema per object keeps their tables apart.
TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
  dir_ = MakeTempDir("db");
  if (backend == Backend::Sqlite) {
    url_ = "sqlite:" + (dir_ / "test.db").string();
    return;
  }
  std::string base = PostgresBaseUrl().value_or("");
  std::random_device rd;
  // The process ID separates test programs running at once, the counter separates databases within
  // one program, and the random part guards against names left over from an earlier process with
  // the same ID.
  schema_ = "gm_t_" + std::to_string(getpid()) + "_" + std::to_string(g_schema_counter++) + "_" + std::to_string(rd() % 100000);
  PgExec(base, "CREATE SCHEMA " + schema_);
  // The schema travels in the URL, so each connection opened from it looks up tables there without
  // further setup. %3D is the encoded equals sign inside the option's value, and the joining
  // character depends on whether the base already has parameters.
  url_ = base + (base.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema_;
}

// Storages opened from this object should be gone by now, because dropping the schema waits for
// locks they hold. Errors are swallowed, since an exception leaving a destructor would end the
// test program.
TestDatabase::~TestDatabase() {
  if (backend_ == Backend::Postgres && !schema_.empty()) {
    try {
      PgExec(PostgresBaseUrl().value_or(""), "DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Each call gives a separate storage on the same database, which is how tests play several server
// processes.
std::unique_ptr<Storage> TestDatabase::Open(int pool) const {
  auto s = OpenStorage(url_, pool);
  s->Migrate();
  return s;
}

// Percent-encodes byte by byte, so UTF-8 text needs no special handling: the byte F0 splits into
// 15 and 0 and becomes %F0. A space becomes %20, not a plus sign.
std::string EncodeForm(const Fields& fields) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    // Key and value share one loop. The address comparison at its end tells them apart even when
    // their texts are equal, so the equals sign follows the key alone.
    for (const std::string* part : {&k, &v}) {
      // The unsigned type matters: a negative char would be undefined for isalnum and would index
      // outside the hex table.
      for (unsigned char c : *part) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
          out += static_cast<char>(c);
        } else {
          out += '%';
          out += hex[c >> 4];
          out += hex[c & 15];
        }
      }
      if (part == &k) out += '=';
    }
  }
  return out;
}

// Port 0 lets the system choose a free port, so servers in parallel tests do not collide.
HttpOptions TestServer::DefaultHttp() {
  HttpOptions h;
  h.host = "127.0.0.1";
  h.port = 0;
  h.threads = 16;
  h.rate_limit = 0;
  return h;
}

// This form creates and owns its database. The other constructor takes an open storage and leaves
// the database and folder to the caller, who must keep them until the server is gone.
TestServer::TestServer(Backend backend, ServiceOptions service, HttpOptions http, TimeUs start) {
  db_ = std::make_unique<TestDatabase>(backend);
  banner_dir_ = db_->Dir() / "banners";
  Init(db_->Open(), std::move(service), std::move(http), start);
}

TestServer::TestServer(std::unique_ptr<Storage> storage, std::filesystem::path dir, ServiceOptions service,
                       HttpOptions http, TimeUs start) {
  banner_dir_ = dir / "banners";
  Init(std::move(storage), std::move(service), std::move(http), start);
}

// Builds from the inside out: clock, service, metrics, HTTP server, client. Each later part uses
// an earlier one, and the destructor takes them down in the opposite order.
void TestServer::Init(std::unique_ptr<Storage> storage, ServiceOptions service, HttpOptions http, TimeUs start) {
  clock_ = std::make_shared<ManualClock>(start);
  service.banner_dir = banner_dir_;
  service.event_cache_us = 0;
  // Every test client comes from 127.0.0.1: the per-address limits on registrations and failed
  // logins stay off unless a test sets values of its own.
  const ServiceOptions defaults;
  // A limit counts as untouched when it equals the default, so a test that wants one enforced must
  // choose a different value.
  if (service.registrations_per_hour == defaults.registrations_per_hour) service.registrations_per_hour = 0;
  if (service.failed_logins_per_minute_per_address == defaults.failed_logins_per_minute_per_address)
    service.failed_logins_per_minute_per_address = 0;
  if (service.failed_logins_per_minute_per_name == defaults.failed_logins_per_minute_per_name)
    service.failed_logins_per_minute_per_name = 0;
  service_ = std::make_unique<GameService>(std::move(storage), clock_, std::move(service));
  service_->Start();
  // The whole front of a server process: the API, the page and the metrics, watched as in
  // glintmask-server (an observer of the test's own is told too).
  metrics_ = std::make_unique<ServerMetrics>(*service_);
  // The test's observer is moved into the capture before the new function is assigned over it. The
  // metrics are held by plain pointer, so they must outlive the HTTP server that calls this.
  http.observer = [metrics = metrics_.get(), also = std::move(http.observer)](const RequestRecord& r) {
    metrics->Observe(r);
    if (also) also(r);
  };
  // The public URL is read here because the next statement moves the options into the server.
  ApiOptions api{http.public_url};
  http_ = std::make_unique<HttpServer>(MakeServerRouter(*service_, api, *metrics_), std::move(http));
  // The options may ask for port 0, so the client needs the port that was really bound.
  port_ = http_->StartInBackground();
  client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  client_->set_keep_alive(true);
  client_->set_tcp_nodelay(true);
  client_->set_read_timeout(30);
  // Wait until the listener thread runs.
  for (int i = 0; i < 200; ++i) {
    // An answer with any status ends the wait, because it already proves that the listener runs.
    // Otherwise up to 200 tries, 10 ms apart, are made.
    if (auto r = client_->Get("/api/health")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TestServer::~TestServer() {
  // The HTTP server goes before the metrics and service, since its handlers and observer refer to
  // both.
  client_.reset();
  http_.reset();
  metrics_.reset();
  service_.reset();
}

// A request that got no answer gives a default HttpResult. A body that is not JSON gives a null
// json value instead of an exception, so tests can also fetch pages and plain text.
static HttpResult Convert(const httplib::Result& r) {
  HttpResult out;
  if (!r) return out;
  out.status = r->status;
  out.body = r->body;
  out.content_type = r->get_header_value("Content-Type");
  out.json = nlohmann::json::parse(r->body, nullptr, false);
  if (out.json.is_discarded()) out.json = nullptr;
  return out;
}

HttpResult TestServer::Post(const std::string& path, const Fields& fields) {
  return PostRaw(path, EncodeForm(fields), "application/x-www-form-urlencoded");
}

HttpResult TestServer::PostRaw(const std::string& path, const std::string& body, const std::string& content_type) {
  return Convert(client_->Post(path.c_str(), body, content_type.c_str()));
}

HttpResult TestServer::Get(const std::string& path) { return Convert(client_->Get(path.c_str())); }

// Sends any method with any body. An empty content type leaves the header out altogether.
HttpResult TestServer::Request(const std::string& method, const std::string& path, const std::string& body,
                               const std::string& content_type) {
  httplib::Request req;
  req.method = method;
  req.path = path;
  req.body = body;
  if (!content_type.empty()) req.set_header("Content-Type", content_type);
  return Convert(client_->send(req));
}

// Returns the new player's ID, or an empty string after recording a test failure. The token is
// kept under that ID for Score and Token, and is empty if the answer carried none.
std::string TestServer::Register(const std::string& name, const std::string& prov) {
  HttpResult r = Post("/api/register/register_post", {{"t_name", name}, {"t_prov", prov}, {"t_tnc", "1"}});
  EXPECT_EQ(r.Status(), "true") << r.body;
  if (r.Status() != "true") return "";
  std::string id = r.json["data"][0]["id_player"].get<std::string>();
  tokens_[id] = r.json["data"][0].value("token", "");
  return id;
}

std::string TestServer::Token(const std::string& id) const {
  auto it = tokens_.find(id);
  return it == tokens_.end() ? "" : it->second;
}

HttpResult TestServer::Score(const std::string& id, const std::string& game, const std::string& score) {
  Fields fields{{"id_player", id}, {"id_game", game}, {"score", score}};
  // A player registered through another TestServer is unknown here, so the request goes out
  // without a token field.
  if (auto it = tokens_.find(id); it != tokens_.end()) fields.emplace_back("token", it->second);
  return Post("/api/post_score/submit", fields);
}

HttpResult TestServer::Board(const std::string& id, const std::string& filter) {
  return Post("/api/get_leaderboard/highscore", {{"id_player", id}, {"filter", filter}});
}

// Starts argv[0] as a path, without a search through PATH. Both pipes are close-on-exec, so
// children started later do not hold their ends open. The copies made by dup2 lose that flag and
// survive as the child's standard streams.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool capture_stderr) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    if (capture_stderr) dup2(err[1], 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers inherited from
    // the test program.
    _exit(127);
  }
  // The parent must drop its write ends, or reading would never see the end of the output after
  // the child exits.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  // Makes Stderr return what has arrived so far instead of blocking while the child runs.
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

// A child still running is killed and then waited for, so neither a process nor a zombie outlives
// the test.
ChildProcess::~ChildProcess() {
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait(5000);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

// Returns the next line without its newline and keeps the rest for later calls: after "a\nb"
// arrives, the first call gives "a" and "b" stays buffered. At the end of the output an unfinished
// last line is still returned. No value means a timeout or nothing left.
std::optional<std::string> ChildProcess::ReadLine(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{out_fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out_fd_, buf, sizeof buf);
    if (n <= 0) {
      if (buffer_.empty()) return std::nullopt;
      std::string line = std::move(buffer_);
      buffer_.clear();
      return line;
    }
    buffer_.append(buf, static_cast<size_t>(n));
  }
}

void ChildProcess::Signal(int sig) {
  if (!exited_) kill(pid_, sig);
}

// Gives the exit code, 128 plus the signal number for a killed child (137 for SIGKILL), or -1 if
// it still runs at the deadline. The result is kept because waitpid can collect a child only once.
int ChildProcess::Wait(int timeout_ms) {
  if (exited_) return status_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int st = 0;
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Each call takes the text out of the pipe, so a later call returns only what came after it.
std::string ChildProcess::Stderr() {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(err_fd_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

RunResult RunCommand(const std::vector<std::string>& argv, int timeout_ms) {
  ChildProcess p(argv);
  RunResult r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Standard error is collected after each line, and the lower bound of 1 ms lets ReadLine hand
  // over buffered lines even past the deadline.
  while (auto line = p.ReadLine(static_cast<int>(std::max<long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count())))) {
    r.out += *line + "\n";
    r.err += p.Stderr();
  }
  // The child gets at least a second to exit once its output ends. If that passes, the status is
  // -1 and the destructor of p kills it.
  r.status = p.Wait(std::max<long>(1000, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count()));
  r.err += p.Stderr();
  return r;
}

}  // namespace glintmask::server::testing

namespace glintmask::server::testing {

// Binds to the given source address before connecting, so a test can appear as different loopback
// clients. The source port stays 0 for the system to choose. On failure fd_ is -1.
RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in src{};
  src.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &src.sin_addr);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), received_(std::move(other.received_)) {}

bool RawConnection::Send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a closed
    // connection into an error instead of a SIGPIPE that would end the test program.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

namespace {
// Reads what is there within `ms`; -1 on close or error, else the bytes read (0: nothing yet).
ssize_t ReadSome(int fd, std::string& into, int ms) {
  pollfd p{fd, POLLIN, 0};
  int r = ::poll(&p, 1, ms);
  if (r <= 0) return 0;
  char buf[65536];
  ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  if (n <= 0) return -1;
  into.append(buf, static_cast<size_t>(n));
  return n;
}
}  // namespace

// Reads until count complete answers are there, the time is up or the peer closes. It returns
// everything received since the connection began, including a partial answer at the end.
std::string RawConnection::ReadAnswers(int count, int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (static_cast<int>(SplitAnswers(received_).size()) < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    if (ReadSome(fd_, received_, static_cast<int>(left)) < 0) break;
  }
  return received_;
}

// Data that arrives while waiting is kept in received_ and does not count as closing.
bool RawConnection::ClosedWithin(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    if (ReadSome(fd_, received_, static_cast<int>(left)) < 0) return true;
  }
}

// Cuts a byte stream into complete answers and stops at the first incomplete or unrecognised one,
// so it can be called again as more bytes arrive. Body lengths come from Content-Length alone, and
// an answer without it is taken to have no body.
std::vector<RawAnswer> SplitAnswers(const std::string& bytes) {
  std::vector<RawAnswer> out;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n\r\n", pos);
    if (end == std::string::npos) break;
    RawAnswer a;
    a.head = bytes.substr(pos, end + 4 - pos);
    if (a.head.rfind("HTTP/1.", 0) != 0 || a.head.size() < 12) break;
    // The status starts after the nine characters of "HTTP/1.1 ", and the size check above ensures
    // that three digits fit.
    a.status = std::atoi(a.head.c_str() + 9);
    size_t length = 0;
    std::string lower = a.head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The searched text is 17 characters long, counting the line break that keeps it from matching
    // inside another header's name. strtoull skips the space before the number.
    if (size_t cl = lower.find("\r\ncontent-length:"); cl != std::string::npos) length = std::strtoull(lower.c_str() + cl + 17, nullptr, 10);
    if (bytes.size() < end + 4 + length) break;
    a.body = bytes.substr(end + 4, length);
    pos = end + 4 + length;
    // Interim 100 answers are stepped over and not reported, so callers count only final ones.
    if (a.status != 100) out.push_back(std::move(a));
  }
  return out;
}

}  // namespace glintmask::server::testing

namespace glintmask::server::testing {

std::filesystem::path SamplePicture(const std::string& name) {
  return std::filesystem::path("/usr/lib/python3/dist-packages/skimage/data") / name;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace glintmask::server::testing
