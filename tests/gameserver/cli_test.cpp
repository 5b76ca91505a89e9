// The executable: options, the ready line, signals, admin commands.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <httplib.h>
#include <regex>

#include "test_support.hpp"

namespace glintmask::server::testing {
namespace {

const std::string kBinary = GLINTMASK_SERVER_BINARY;

// The whole line must match, so this also checks the wording of the ready line; any other line
// gives -1.
int PortOf(const std::string& ready_line) {
  std::smatch m;
  static const std::regex re(R"(^glintmask-server: listening on 127\.0\.0\.1:(\d+)$)");
  if (!std::regex_match(ready_line, m, re)) return -1;
  return std::stoi(m[1]);
}

TEST(Cli, HelpListsTheOptions) {
  RunResult r = RunCommand({kBinary, "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* word : {"--listen", "--database", "--data-dir", "admin", "--rate-limit", "--top"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  EXPECT_EQ(r.out.find("--fake-now"), std::string::npos);  // hidden test option
  RunResult admin = RunCommand({kBinary, "admin", "--help"});
  EXPECT_EQ(admin.status, 0);
  for (const char* word : {"event", "version", "banner", "seed", "migrate"})
    EXPECT_NE(admin.out.find(word), std::string::npos) << word;
}

// Status 2 stands for a command line that cannot be used, as against 1 in the tests below, where
// the options are fine but the work fails. The message must be a single line with the program's
// name in front.
TEST(Cli, BadOptionsExitTwoWithOneLine) {
  auto dir = MakeTempDir("cli");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--no-such-option"},
           {"--listen", "nonsense"},
           {"--listen", "127.0.0.1:70000"},
           {"--listen", "127.0.0.1:"},
           {"--database", "mysql://x"},
           {"--threads", "0"},
           {"--max-score", "99=5"},
           {"--fake-now", "tomorrow"},
           {"--top", "abc"},
           {"--score-limit", "-1"},
           {"--metrics-listen", "here"},
           {"admin"},
           {"admin", "event", "add", "--name", "x"},
       }) {
    // The data directory comes before the case's own arguments, so a case that is wrongly accepted
    // works in the temporary directory.
    std::vector<std::string> argv{kBinary, "--data-dir", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = RunCommand(argv);
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("glintmask-server: ", 0), 0u) << r.err;
  }
  std::filesystem::remove_all(dir);
}

TEST(Cli, ReadyLineThenCleanStopOnSigtermAndSigint) {
  auto dir = MakeTempDir("cli");
  // Both rounds use the same directory, so the second start also has to open the database the
  // first one left behind.
  for (int sig : {SIGTERM, SIGINT}) {
    // Port 0 lets the system choose a free port, so tests can run side by side; the real one is
    // read from the ready line.
    ChildProcess p({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string()});
    auto line = p.ReadLine(20000);
    ASSERT_TRUE(line) << p.Stderr();
    int port = PortOf(*line);
    ASSERT_GT(port, 0) << *line;
    httplib::Client c("127.0.0.1", port);
    auto r = c.Get("/api/get_version/get");
    // An answered request shows that the server is really serving before the signal is sent.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    auto start = std::chrono::steady_clock::now();
    p.Signal(sig);
    EXPECT_EQ(p.Wait(15000), 0) << p.Stderr();
    // Tighter than the 15 seconds given to Wait: a stop that takes 12 seconds ends with status 0
    // and still fails here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "glintmask.db"));
  std::filesystem::remove_all(dir);
}

TEST(Cli, BusyPortFailsWithAMessage) {
  auto dir = MakeTempDir("cli");
  ChildProcess first({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string()});
  auto line = first.ReadLine(20000);
  ASSERT_TRUE(line);
  int port = PortOf(*line);
  // The second server gets its own data directory, so the busy port is the only thing the two
  // share and the only reason to fail.
  auto other = MakeTempDir("cli");
  RunResult second = RunCommand({kBinary, "--listen", "127.0.0.1:" + std::to_string(port), "--data-dir", other.string()});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("cannot listen"), std::string::npos) << second.err;
  std::filesystem::remove_all(other);
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(15000), 0);
  std::filesystem::remove_all(dir);
}

// One server runs with three options together: the access log shares standard output with the
// ready line, a score ceiling of 1 refuses the second score, and the metrics get an address of
// their own. The order of requests matters, because the log lines are compared with it at the end.
TEST(Cli, AccessLogOnStandardOutputScoreCeilingAndMetricsAddress) {
  auto dir = MakeTempDir("cli");
  ChildProcess p({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--access-log", "-", "--score-limit", "1",
                  "--metrics-listen", "127.0.0.1:0"});
  auto line = p.ReadLine(20000);
  ASSERT_TRUE(line) << p.Stderr();
  // The metrics address is told on stderr before the ready line.
  std::smatch at;
  // Reading stderr only after the ready line has arrived is enough, since the metrics line is
  // written before it.
  std::string err = p.Stderr();
  ASSERT_TRUE(std::regex_search(err, at, std::regex(R"(glintmask-server: metrics on 127\.0\.0\.1:(\d+)\n)"))) << err;
  httplib::Client own("127.0.0.1", std::stoi(at[1]));
  httplib::Client c("127.0.0.1", PortOf(*line));
  auto reg = c.Post("/api/register/register_post", "t_name=Budi&t_prov=Bali&t_tnc=1", "application/x-www-form-urlencoded");
  ASSERT_TRUE(reg);
  auto player = nlohmann::json::parse(reg->body)["data"][0];
  // Registration hands out the player's ID and token, and the score form has to carry both.
  std::string form = "id_player=" + player["id_player"].get<std::string>() + "&id_game=13&score=7&token=" +
                     player["token"].get<std::string>();
  std::vector<std::string> codes;
  // The same form is sent twice: the first is accepted with "200", the second goes over the limit
  // of 1.
  for (int i = 0; i < 2; ++i) {
    auto r = c.Post("/api/post_score/submit", form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    codes.push_back(nlohmann::json::parse(r->body)["code"]);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"200", "too_many_scores"}));
  auto metrics = c.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_NE(metrics->body.find("glintmask_scores_refused_total{reason=\"too_many_scores\"} 1\n"), std::string::npos);
  // One JSON line a request after the ready line, in the order answered.
  std::vector<std::string> paths;
  // Four requests went to the main address so far: one registration, two scores and one metrics.
  // The client for the metrics address has sent nothing yet.
  for (int i = 0; i < 4; ++i) {
    auto log = p.ReadLine(10000);
    ASSERT_TRUE(log) << i;
    auto j = nlohmann::json::parse(*log, nullptr, false);
    ASSERT_TRUE(j.is_object()) << *log;
    paths.push_back(j["path"]);
    // The token was in the posted score forms, and must not reach the log.
    EXPECT_EQ(log->find(player["token"].get<std::string>()), std::string::npos);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"/api/register/register_post", "/api/post_score/submit",
                                             "/api/post_score/submit", "/metrics"}));
  // The metrics' own address answers the same counts and serves nothing else.
  auto scraped = own.Get("/metrics");
  ASSERT_TRUE(scraped);
  EXPECT_NE(scraped->body.find("glintmask_scores_accepted_total 1\n"), std::string::npos) << scraped->body;
  // The main address serves this path, so the 404 shows that the two addresses have separate
  // routes.
  auto other = own.Get("/board.json");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(15000), 0);

  // The parent folders do not exist, so the log cannot be opened. The first server has stopped by
  // now, which leaves the data directory free for this one.
  RunResult bad = RunCommand({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--access-log",
                              (dir / "no" / "such" / "folder.log").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("cannot open the access log"), std::string::npos) << bad.err;
  std::filesystem::remove_all(dir);
}

// The event covers 20 to 26 December 2023 and the given time is the 24th, so the event is listed
// as running only if the server goes by that clock and not by the real one. The event is stored by
// a separate admin process, and the server finds it through the shared data directory.
TEST(Cli, FakeNowMovesTheServersClock) {
  auto dir = MakeTempDir("cli");
  RunResult add = RunCommand({kBinary, "--data-dir", dir.string(), "admin", "event", "add", "--name", "Natal", "--start",
                       "2023-12-20", "--end", "2023-12-26"});
  ASSERT_EQ(add.status, 0) << add.err;
  ChildProcess p({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--fake-now", "2023-12-24T20:00:00+07:00"});
  auto line = p.ReadLine(20000);
  ASSERT_TRUE(line) << p.Stderr();
  httplib::Client c("127.0.0.1", PortOf(*line));
  auto r = c.Get("/api/Get_master_event/Get_masterevent");
  ASSERT_TRUE(r);
  auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["status"], "true") << r->body;
  EXPECT_EQ(j["all_master_event"][0]["nama"], "Natal");
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(15000), 0);
  std::filesystem::remove_all(dir);
}

// Each admin call is a process of its own, so whatever a later step sees has gone through the data
// directory. The steps build on each other: the IDs in the expected output hold only because the
// directory starts empty.
TEST(Cli, AdminCommandsManageEventsVersionBannersAndSeed) {
  auto dir = MakeTempDir("cli");
  auto admin = [&](std::vector<std::string> args) {
    // Here --data-dir follows the word admin, while the tests above put it in front; both orders
    // have to work.
    std::vector<std::string> argv{kBinary, "admin", "--data-dir", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
  };
  EXPECT_EQ(admin({"migrate"}).out, "schema version 2\n");
  RunResult ev = admin({"event", "add", "--name", "Agustusan", "--start", "2024-08-05", "--end", "2024-08-20"});
  ASSERT_EQ(ev.status, 0) << ev.err;
  EXPECT_EQ(ev.out, "event 1 added: 2024-08-05 to 2024-08-20\n");
  // The new event starts on the day the first one ends. End dates are inclusive, so that one
  // shared day, 2024-08-20, is already an overlap.
  RunResult overlap = admin({"event", "add", "--name", "X", "--start", "2024-08-20", "--end", "2024-08-22"});
  EXPECT_EQ(overlap.status, 1);
  EXPECT_NE(overlap.err.find("overlap"), std::string::npos);
  EXPECT_EQ(admin({"event", "list"}).out, "1\t2024-08-05\t2024-08-20\tAgustusan\n");
  EXPECT_EQ(admin({"event", "remove", "1"}).status, 0);
  // Removing the same ID again fails, as the event is gone.
  EXPECT_EQ(admin({"event", "remove", "1"}).status, 1);
  EXPECT_EQ(admin({"event", "list"}).out, "");

  EXPECT_EQ(admin({"version", "set", "1.2.0", "--detail", "new games"}).status, 0);
  // Only the start of the line is compared, up to the tab after the version.
  EXPECT_EQ(admin({"version", "show"}).out.rfind("1.2.0\t", 0), 0u);

  EXPECT_EQ(admin({"banner", "add", "--name", "Promo", "--image", SamplePicture("coffee.png").string(), "--details", "d"}).out,
            "banner 1 added\n");
  // The picture is stored in the data directory under the banner's ID, with its extension kept.
  EXPECT_TRUE(std::filesystem::exists(dir / "banners" / "1.png"));
  EXPECT_EQ(admin({"banner", "add", "--name", "Bad", "--image", (dir / "missing.png").string()}).status, 1);
  // The name ends in .png but the bytes are plain text, so the refusal must come from the content.
  std::ofstream(dir / "text.png", std::ios::binary) << "not a picture at all";
  RunResult text = admin({"banner", "add", "--name", "Bad", "--image", (dir / "text.png").string()});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.err.find("refused"), std::string::npos) << text.err;
  // A single row also shows that the two failed adds left no banner behind.
  EXPECT_EQ(admin({"banner", "list"}).out, "1\t0\t1.png\tPromo\td\n");
  EXPECT_EQ(admin({"banner", "remove", "1"}).status, 0);
  // Removing a banner takes its file along, not just its row.
  EXPECT_FALSE(std::filesystem::exists(dir / "banners" / "1.png"));

  RunResult seed = admin({"seed", "--players", "1000", "--scores-per-player", "2"});
  EXPECT_EQ(seed.status, 0) << seed.err;
  EXPECT_EQ(seed.out, "seeded players 1 to 1000\n");
  // The server starts on the seeded database and ranks the seeded scores.
  ChildProcess p({kBinary, "--listen", "127.0.0.1:0", "--data-dir", dir.string(), "--rate-limit", "0"});
  auto line = p.ReadLine(20000);
  ASSERT_TRUE(line) << p.Stderr();
  httplib::Client c("127.0.0.1", PortOf(*line));
  auto r = c.Post("/api/get_leaderboard/highscore", "id_player=500&filter=all", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["status"], "true");
  // Of the 1000 seeded players the board returns 100.
  EXPECT_EQ(j["highscore"].size(), 100u);
  // The asking player gets a rank of their own, whether or not they are among those 100 rows.
  EXPECT_NE(j["myranking"]["ranking"], "-");
  EXPECT_EQ(j["myranking"]["name"], "Pemain500");
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(15000), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace glintmask::server::testing
