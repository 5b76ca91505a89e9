/*
 * Turns the command line into either a running server or one admin command. RunCli binds the
 * options to a Settings object and to local variables, parses, and then calls Serve or opens the
 * storage and runs the chosen Admin function. Serve builds its parts in order of dependence:
 * signal mask, access log, storage, service, metrics and HTTP server; it then blocks until a
 * signal stops it. The later parts hold references to the earlier ones, so the order of the
 * declarations there is also what makes their destruction work. The exit code is 0 for success, 1
 * for a failure and 2 for a wrong command line.
 */
#include "cli.hpp"

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "access_log.hpp"
#include "admin.hpp"
#include "game_rules.hpp"
#include "game_service.hpp"
#include "http_server.hpp"
#include "metrics.hpp"
#include "server_routes.hpp"
#include "storage.hpp"

#ifndef GLINTMASK_SERVER_VERSION
// Used when the build does not define a version. The value appears in --version, in the metrics
// and as the version shown while none is published.
#define GLINTMASK_SERVER_VERSION "0.1.0"
#endif

namespace glintmask::server {

namespace {

constexpr const char* kProgram = "glintmask-server";

// A mistake in an option's value that the parser itself cannot detect. It ends the program with
// code 2, where other errors give 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. A variable that
// is set but empty counts as not set, or the path would become relative by accident.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "glintmask" / "server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "glintmask" / "server";
  return "glintmask-server-data";
}

// The values of the server's options, with their defaults. The parser writes straight into these
// fields and most defaults are printed in --help from here, so changing one changes both behaviour
// and help.
struct Settings {
  std::string listen = "127.0.0.1:8642";
  bool reuse_port = false;
  std::string database;
  std::string data_dir;
  std::size_t top = 100;
  std::vector<std::string> max_scores;
  std::int64_t default_max_score = 1'000'000;
  double rate_limit = 200;
  double rate_burst = 1000;
  // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower bound
  // of 1.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::size_t max_body = 4096;
  // This and the other limits read from HttpOptions and ServiceOptions have their defaults there,
  // so that they are written in one place.
  std::size_t max_connections = HttpOptions{}.max_connections;
  std::size_t max_connections_per_address = HttpOptions{}.max_connections_per_address;
  int header_timeout_ms = static_cast<int>(HttpOptions{}.header_timeout.count());
  int body_timeout_ms = static_cast<int>(HttpOptions{}.body_timeout.count());
  int idle_timeout_ms = static_cast<int>(HttpOptions{}.idle_timeout.count());
  double stop_timeout_s = std::chrono::duration<double>(HttpOptions{}.stop_timeout).count();
  std::string public_url;
  std::string fake_now;
  int event_cache_ms = 1000;
  std::string score_auth = "required";
  double registrations_per_hour = ServiceOptions{}.registrations_per_hour;
  double failed_logins_per_address = ServiceOptions{}.failed_logins_per_minute_per_address;
  double failed_logins_per_name = ServiceOptions{}.failed_logins_per_minute_per_name;
  double scores_per_minute_per_player = ServiceOptions{}.scores_per_minute_per_player;
  std::string access_log;
  std::string metrics_listen;

  // The database and the banner folder both derive from this: --data-dir /srv/g gives
  // sqlite:/srv/g/glintmask.db and /srv/g/banners. Giving --database moves only the database;
  // banners stay in the data folder.
  std::filesystem::path DataDir() const { return data_dir.empty() ? DefaultDataDir() : std::filesystem::path(data_dir); }
  std::string DatabaseUrl() const {
    return database.empty() ? "sqlite:" + (DataDir() / "glintmask.db").string() : database;
  }
  std::filesystem::path BannerDir() const { return DataDir() / "banners"; }
};

// Looks only at the form of the URL and opens nothing, so a wrong scheme is told before any work
// starts.
void CheckDatabaseUrl(const std::string& url) {
  if (url.empty() || url.rfind("sqlite:", 0) == 0 || url.rfind("postgres://", 0) == 0 ||
      url.rfind("postgresql://", 0) == 0) {
    if (url == "sqlite:") throw UsageError("--database sqlite: needs a file path (sqlite:PATH)");
    return;
  }
  // The URL may hold a password, so the message shows it redacted.
  throw UsageError("--database must be sqlite:PATH or postgres://...: " + RedactUrl(url));
}

// Splits each item at its first equals sign: 13=5000 sets the limit of game 13 to 5000. When a
// game is given twice, the later item wins.
std::map<int, std::int64_t> ParseMaxScores(const std::vector<std::string>& items) {
  std::map<int, std::int64_t> out;
  for (const std::string& item : items) {
    size_t eq = item.find('=');
    std::string game = item.substr(0, eq);
    // Without an equals sign the whole item is taken as the game and the value is empty, which the
    // digit check then refuses.
    std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    auto digits = [](const std::string& s) {
      // Signs, spaces and empty text do not pass. A value of 18 digits still fits in 64 bits, so
      // its conversion below cannot overflow.
      return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(game) || !digits(value) || !FindGame(std::stoi(game)))
      throw UsageError("--max-score takes GAME=N with a game ID of 12 to 17: " + item);
    out[std::stoi(game)] = std::stoll(value);
  }
  return out;
}

TimeUs ParseFakeNow(const std::string& text) {
  auto t = ParseInstant(text);
  if (!t) throw UsageError("--fake-now takes an ISO 8601 time such as 2024-01-31T23:59:00+07:00: " + text);
  return *t;
}

std::shared_ptr<const Clock> MakeClock(const Settings& s) {
  if (s.fake_now.empty()) return std::make_shared<SystemClock>();
  return std::make_shared<OffsetClock>(ParseFakeNow(s.fake_now));
}

// Opens the storage for an admin command. Serve does not use this, because it calls
// HoldExclusively between opening and migrating.
std::unique_ptr<Storage> OpenAndMigrate(const Settings& s, int pool) {
  std::string url = s.DatabaseUrl();
  auto storage = OpenStorage(url, pool);
  storage->Migrate();
  return storage;
}

// Runs the server until it is stopped and returns the exit code. Both listen addresses and the
// other options parsed here are checked before the log or the database is opened, so a usage error
// leaves nothing behind.
int Serve(const Settings& s) {
  std::string host;
  int port = 0;
  if (!ParseListenAddress(s.listen, host, port)) throw UsageError("--listen takes HOST:PORT: " + s.listen);
  ServiceOptions so;
  so.top_count = s.top;
  so.max_score = ParseMaxScores(s.max_scores);
  so.default_max_score = s.default_max_score;
  // Milliseconds to microseconds: the default of 1000 becomes 1,000,000.
  so.event_cache_us = static_cast<TimeUs>(s.event_cache_ms) * 1000;
  so.banner_dir = s.BannerDir();
  so.builtin_version = GLINTMASK_SERVER_VERSION;
  // Anything but "optional" means required, so the stricter mode is the fallback.
  so.score_auth = s.score_auth == "optional" ? ScoreAuth::Optional : ScoreAuth::Required;
  so.registrations_per_hour = s.registrations_per_hour;
  so.failed_logins_per_minute_per_address = s.failed_logins_per_address;
  so.failed_logins_per_minute_per_name = s.failed_logins_per_name;
  so.scores_per_minute_per_player = s.scores_per_minute_per_player;
  auto clock = MakeClock(s);

  // Signals are taken by one thread with sigwait; every other thread inherits the blocked mask.
  sigset_t signals;
  // The mask has to be set before the first thread exists, and the access log below already starts
  // one. A thread without the mask could receive SIGTERM itself, and the default action would end
  // the process without an orderly stop.
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);  // reopens the access log (log rotation)
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed then returns an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  std::string metrics_host;
  int metrics_port = 0;
  if (!s.metrics_listen.empty() && !ParseListenAddress(s.metrics_listen, metrics_host, metrics_port))
    throw UsageError("--metrics-listen takes HOST:PORT: " + s.metrics_listen);

  // Opened before the database, so that a path that cannot be written is told at once.
  std::unique_ptr<AccessLog> access_log;
  // Declared before the HTTP server, so it is destroyed after it; the observer below keeps a plain
  // pointer to the log.
  if (!s.access_log.empty()) access_log = std::make_unique<AccessLog>(s.access_log);

  auto storage = OpenStorage(s.DatabaseUrl(), 8);
  storage->HoldExclusively();
  storage->Migrate();
  // The service takes over the storage; `storage` is empty from here on.
  GameService service(std::move(storage), clock, so);
  // Started before the server binds its address, so that no request arrives at a service that is
  // not running yet.
  service.Start();

  HttpOptions ho;
  ho.host = host;
  ho.port = port;
  ho.reuse_port = s.reuse_port;
  ho.threads = s.threads;
  ho.max_body = s.max_body;
  ho.max_connections = s.max_connections;
  ho.max_connections_per_address = s.max_connections_per_address;
  ho.header_timeout = std::chrono::milliseconds(s.header_timeout_ms);
  ho.body_timeout = std::chrono::milliseconds(s.body_timeout_ms);
  ho.idle_timeout = std::chrono::milliseconds(s.idle_timeout_ms);
  // Converted after multiplying, so fractions count: 2.5 seconds become 2500 ms.
  ho.stop_timeout = std::chrono::milliseconds(static_cast<std::int64_t>(s.stop_timeout_s * 1000));
  ho.rate_limit = s.rate_limit;
  ho.rate_burst = s.rate_burst;
  ho.public_url = s.public_url;
  ServerMetrics metrics(service, GLINTMASK_SERVER_VERSION);
  // Called with the record of a request; the metrics see each one, the log only when it is turned
  // on. Both captures refer to objects of this function, which therefore has to outlive the
  // server's use of the observer.
  ho.observer = [&metrics, log = access_log.get()](const RequestRecord& r) {
    metrics.Observe(r);
    if (log) log->Write(r);
  };
  if (access_log) metrics.SetAccessLogDropGauge([log = access_log.get()] { return log->Dropped(); });
  HttpServer http(MakeServerRouter(service, ApiOptions{s.public_url}, metrics), ho);
  // The gauge refers to `http`, which is declared after `metrics` and so is destroyed before it.
  // `metrics_http` comes later still and goes first, so it is gone before the server its gauge
  // reads.
  metrics.SetConnectionGauge([&http] { return http.OpenConnections(); });
  // Binding is separate from serving so that the real address is known for the message below, even
  // when port 0 let the system choose.
  http.Bind();
  // An address of this process's own for the metrics: processes that share one address
  // (--reuse-port) are each scraped there, not whichever one takes a connection.
  std::unique_ptr<HttpServer> metrics_http;
  if (!s.metrics_listen.empty()) {
    Router metrics_router;
    InstallMetricsRoute(metrics_router, metrics);
    HttpOptions mo;
    mo.host = metrics_host;
    mo.port = metrics_port;
    mo.threads = 1;
    mo.blocking_threads = 1;
    // No rate limit here: a rate of 0 turns it off. One thread of each kind is enough for a route
    // that is only scraped.
    mo.rate_limit = 0;
    metrics_http = std::make_unique<HttpServer>(std::move(metrics_router), mo);
    metrics_http->StartInBackground();
    std::fprintf(stderr, "%s: metrics on %s\n", kProgram, metrics_http->Address().c_str());
  }

  // Tells the signal thread to end when serving finishes without a signal, as after a failure;
  // otherwise the join below would wait forever.
  std::atomic<bool> done{false};
  std::thread signal_thread([&] {
    // 200,000,000 ns are 0.2 seconds, which is about the longest that the thread takes to notice
    // `done`.
    timespec tick{0, 200'000'000};
    while (!done.load()) {
      // On a timeout this returns -1, which matches no signal, so the loop just looks at `done`
      // again.
      int sig = sigtimedwait(&signals, nullptr, &tick);
      // Without an access log SIGHUP is taken and ignored. Reopen waits for the log's writer, so
      // the next signal is handled only after the file has been reopened.
      if (sig == SIGHUP && access_log) access_log->Reopen();
      if (sig == SIGINT || sig == SIGTERM) {
        std::fprintf(stderr, "%s: stopping\n", kProgram);
        // This is what makes Serve return in the main thread. The signal thread then ends, and
        // since the signals stay blocked, a second SIGTERM does not cut short the time given to
        // requests in flight.
        http.Stop();
        if (metrics_http) metrics_http->Stop();
        return;
      }
    }
  });

  std::printf("%s: listening on %s\n", kProgram, http.Address().c_str());
  // Output to a pipe is buffered, so without the flush a program that waits for this line to learn
  // the port would not see it.
  std::fflush(stdout);
  bool ok = http.Serve();
  done.store(true);
  // The thread uses variables of this function and must be joined before they go; destroying a
  // thread that is still joinable would end the process.
  signal_thread.join();
  // Comes after Serve has returned, so that the game's requests no longer need the service when it
  // stops.
  service.Stop();
  if (!ok) {
    std::fprintf(stderr, "%s: serving failed\n", kProgram);
    return 1;
  }
  std::fprintf(stderr, "%s: stopped\n", kProgram);
  return 0;
}

}  // namespace

// Declares the options, parses them and runs what was asked for. The parser keeps references to
// the variables bound here, so they have to live until parsing is done.
int RunCli(int argc, char** argv) {
  Settings s;
  CLI::App app{"glintmask-server: the game server of glintmask (HTTP API under /api/)", kProgram};
  app.set_version_flag("--version", GLINTMASK_SERVER_VERSION);
  app.add_option("--listen", s.listen, "Address to serve on, HOST:PORT (port 0 picks a free one)")->capture_default_str();
  app.add_flag("--reuse-port", s.reuse_port,
               "Share the listening address with other server processes started with it (SO_REUSEPORT); "
               "they need one PostgreSQL database");
  app.add_option("--database", s.database, "sqlite:PATH or postgres://... (default: sqlite:DATA_DIR/glintmask.db)");
  // The help shows the folder worked out for the current user, since the default depends on the
  // environment.
  app.add_option("--data-dir", s.data_dir, "Folder of the default database and the banner images (default: " +
                                               DefaultDataDir().string() + ")");
  app.add_option("--top", s.top, "Entries in a leaderboard answer")->capture_default_str()->check(CLI::Range(1, 10000));
  app.add_option("--max-score", s.max_scores, "Highest accepted score of a game, GAME=N (repeatable)");
  app.add_option("--default-max-score", s.default_max_score, "Highest accepted score of games without --max-score")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  app.add_option("--rate-limit", s.rate_limit, "Requests a second per client address (0: no limit)")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  app.add_option("--rate-burst", s.rate_burst, "Burst of requests per client address")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--threads", s.threads, "Event-loop threads (default: one per core)")->capture_default_str()->check(CLI::Range(1, 1024));
  // Gives both connection limits the same range, from 1 to 1,000,000; 0 is refused rather than
  // read as unlimited.
  auto connections = [&](const char* name, std::size_t& value, const char* what) {
    app.add_option(name, value, what)->capture_default_str()->check(CLI::Range(std::size_t{1}, std::size_t{1'000'000}));
  };
  connections("--max-connections", s.max_connections, "Open connections at most; more are refused at once");
  connections("--max-connections-per-address", s.max_connections_per_address,
              "Open connections at most from one client address; more are refused at once");
  // Gives the three timeouts one range, from 1 ms to 3,600,000 ms, which is an hour.
  auto milliseconds = [&](const char* name, int& value, const char* what) {
    app.add_option(name, value, what)->capture_default_str()->check(CLI::Range(1, 3'600'000));
  };
  milliseconds("--header-timeout-ms", s.header_timeout_ms, "Time for a request's header, from its first byte");
  milliseconds("--body-timeout-ms", s.body_timeout_ms, "Time for a request's body, after its header");
  milliseconds("--idle-timeout-ms", s.idle_timeout_ms, "How long a kept-alive connection may wait for its next request");
  app.add_option("--stop-timeout", s.stop_timeout_s, "Seconds a stop (SIGTERM) lets requests in flight finish")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 3600.0));
  app.add_option("--max-body", s.max_body, "Largest accepted request body in bytes")->capture_default_str()->check(CLI::Range(64, 8192));
  app.add_option("--public-url", s.public_url, "Absolute API base for banner links, e.g. https://game.example/api/");
  app.add_option("--score-auth", s.score_auth,
                 "required: a score needs its player's sign-in token; optional: scores without one are accepted")
      ->capture_default_str()
      ->check(CLI::IsMember({"required", "optional"}));
  // Gives the limits below one check: fractions are accepted, negative numbers are not, and 0
  // turns a limit off.
  auto per_address = [&](const char* name, double& value, const char* what) {
    app.add_option(name, value, what)->capture_default_str()->check(CLI::NonNegativeNumber);
  };
  per_address("--register-limit", s.registrations_per_hour, "Registrations an hour from one client address (0: no limit)");
  per_address("--login-fail-limit", s.failed_logins_per_address, "Failed logins a minute from one client address (0: no limit)");
  per_address("--login-fail-limit-per-name", s.failed_logins_per_name, "Failed logins a minute for one name (0: no limit)");
  per_address("--score-limit", s.scores_per_minute_per_player,
              "Score submissions a minute for one player; more are refused with too_many_scores (0: no limit)");
  app.add_option("--metrics-listen", s.metrics_listen,
                 "Also answer /metrics on this address of its own, HOST:PORT (each process of a --reuse-port group)");
  app.add_option("--access-log", s.access_log,
                 "Write one JSON line per request to this file, or to standard output with - (default: none)");
  // An option in the group with the empty name works but is left out of --help.
  app.add_option("--fake-now", s.fake_now, "Start the clock at this time (tests)")->group("");
  app.add_option("--event-cache-ms", s.event_cache_ms, "How long the event list is reused (tests)")->group("")->check(CLI::NonNegativeNumber);

  CLI::App* admin = app.add_subcommand("admin", "Manage events, the published version and banners; seed; migrate");
  // An option that a subcommand does not know is passed up to its parent, so `admin event list
  // --data-dir /srv/g` works with the option at the end.
  admin->fallthrough();
  // Exactly one subcommand is needed at this level and again below it, so a bare `admin` or `admin
  // event` is an error of the command line.
  admin->require_subcommand(1);

  CLI::App* event = admin->add_subcommand("event", "Game events (their dates are the event leaderboard's window)");
  event->fallthrough();
  event->require_subcommand(1);
  // The dates stay text here and are parsed by AdminAddEvent, so a wrong date ends with code 1,
  // not with the 2 of a parse error.
  std::string ev_name, ev_start, ev_end;
  std::int64_t ev_id = 0;
  CLI::App* event_add = event->add_subcommand("add", "Add an event; its days must not overlap another event");
  event_add->add_option("--name", ev_name, "Event name")->required();
  event_add->add_option("--start", ev_start, "First day, YYYY-MM-DD (WIB)")->required();
  event_add->add_option("--end", ev_end, "Last day, YYYY-MM-DD (WIB, inclusive)")->required();
  CLI::App* event_list = event->add_subcommand("list", "List events: ID, first day, last day, name");
  CLI::App* event_remove = event->add_subcommand("remove", "Remove an event");
  event_remove->add_option("id", ev_id, "Event ID")->required();

  CLI::App* version = admin->add_subcommand("version", "The published application version");
  version->fallthrough();
  version->require_subcommand(1);
  std::string ver_value, ver_detail;
  CLI::App* version_set = version->add_subcommand("set", "Publish a version");
  version_set->add_option("version", ver_value, "Version text, e.g. 1.0.3")->required();
  version_set->add_option("--detail", ver_detail, "Release note");
  CLI::App* version_show = version->add_subcommand("show", "Show the published version");

  CLI::App* banner = admin->add_subcommand("banner", "Advertising banners");
  banner->fallthrough();
  banner->require_subcommand(1);
  std::string ban_name, ban_image, ban_details;
  std::int64_t ban_position = 0, ban_id = 0;
  CLI::App* banner_add = banner->add_subcommand("add", "Add a banner; the image is copied into DATA_DIR/banners");
  banner_add->add_option("--name", ban_name, "Banner name")->required();
  // The parser does not look at the extension; AdminAddBanner decides by the picture's content.
  banner_add->add_option("--image", ban_image, "Image file (.png, .jpg, .jpeg, .gif, .webp)")->required();
  banner_add->add_option("--details", ban_details, "Description");
  banner_add->add_option("--position", ban_position, "Sort position (lower first)")->capture_default_str();
  CLI::App* banner_list = banner->add_subcommand("list", "List banners: ID, position, file, name, details");
  CLI::App* banner_remove = banner->add_subcommand("remove", "Remove a banner and its image");
  banner_remove->add_option("id", ban_id, "Banner ID")->required();

  // The options write directly into this object, so defaults not given on the command line are
  // those of SeedOptions.
  SeedOptions seed;
  CLI::App* seed_cmd = admin->add_subcommand("seed", "Add many players with scores quickly (benchmarks)");
  seed_cmd->add_option("--players", seed.players, "Players to add")->required()->check(CLI::Range(std::int64_t{0}, std::int64_t{100'000'000}));
  seed_cmd->add_option("--scores-per-player", seed.scores_per_player, "Scores per player")->capture_default_str()->check(CLI::Range(0, 1000));
  seed_cmd->add_option("--seed", seed.seed, "Random seed")->capture_default_str();
  seed_cmd->add_option("--max-score", seed.max_score, "Highest seeded score")->capture_default_str()->check(CLI::PositiveNumber);
  CLI::App* migrate = admin->add_subcommand("migrate", "Bring the database schema up to date");

  try {
    // Help and version requests arrive as exceptions too, and their types derive from ParseError.
    // They are caught first, so that app.exit prints the text they ask for instead of the error
    // line with code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, e.what());
    return 2;
  }

  try {
    // Both checks run before the server or an admin command opens anything.
    if (!s.database.empty()) CheckDatabaseUrl(s.database);
    // The result is thrown away: the call is made only for its error, and MakeClock parses the
    // text again when a clock is needed.
    if (!s.fake_now.empty()) ParseFakeNow(s.fake_now);
    if (!admin->parsed()) return Serve(s);

    // The schema is brought up to date for each admin command, even one that only lists. A pool of
    // 2 is enough here, where Serve asks for 8.
    std::unique_ptr<Storage> storage = OpenAndMigrate(s, 2);
    TimeUs now = MakeClock(s)->Now();
    // At most one of these is true, because each level takes exactly one subcommand. A new
    // subcommand needs a branch here, or it would do nothing and still return 0.
    if (event_add->parsed()) {
      std::int64_t id = AdminAddEvent(*storage, ev_name, ev_start, ev_end);
      std::cout << fmt::format("event {} added: {} to {}\n", id, ev_start, ev_end);
    } else if (event_list->parsed()) {
      AdminListEvents(*storage, std::cout);
    } else if (event_remove->parsed()) {
      AdminRemoveEvent(*storage, ev_id);
      std::cout << fmt::format("event {} removed\n", ev_id);
    } else if (version_set->parsed()) {
      AdminSetVersion(*storage, ver_value, ver_detail, now);
      std::cout << fmt::format("version {} published\n", ver_value);
    } else if (version_show->parsed()) {
      AdminShowVersion(*storage, std::cout, GLINTMASK_SERVER_VERSION);
    } else if (banner_add->parsed()) {
      std::int64_t id = AdminAddBanner(*storage, s.BannerDir(), ban_name, ban_image, ban_details, ban_position);
      std::cout << fmt::format("banner {} added\n", id);
    } else if (banner_list->parsed()) {
      AdminListBanners(*storage, std::cout);
    } else if (banner_remove->parsed()) {
      AdminRemoveBanner(*storage, s.BannerDir(), ban_id);
      std::cout << fmt::format("banner {} removed\n", ban_id);
    } else if (seed_cmd->parsed()) {
      // Progress goes to stderr, so that stdout holds only the result.
      std::int64_t first = AdminSeed(*storage, seed, now, std::cerr);
      // The IDs are consecutive: 1000 players starting at 501 are reported as 501 to 1500.
      std::cout << fmt::format("seeded players {} to {}\n", first, first + seed.players - 1);
    } else if (migrate->parsed()) {
      // The work was already done when the storage was opened; what is left is to print the
      // version reached.
      std::cout << fmt::format("schema version {}\n", storage->SchemaVersion());
    }
    return 0;
  } catch (const UsageError& e) {
    // UsageError is also a std::exception, so its handler has to stand before the general one to
    // give code 2.
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 2;
  } catch (const AdminError& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
    return 1;
  }
}

}  // namespace glintmask::server
