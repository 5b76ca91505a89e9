// A bot plays the way in, from the splash to the home scene, against the real game server;
// every request passes through a recording relay, so the test sees what reached the server.
#include <gtest/gtest.h>

#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/process/ChildProcess.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Forwards every request to the game server and records its path.
class RecordingRelay {
 public:
  // The port is bound before the listening thread starts, so base() already gives a usable address
  // when the constructor returns.
  explicit RecordingRelay(int serverPort) : serverPort_(serverPort) {
    auto relay = [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock covers only the recording. Holding it during the forwarded call would make
        // other requests, and Paths(), wait for the game server's answer.
        std::lock_guard lock(mutex_);
        paths_.push_back(req.path);
      }
      httplib::Client upstream("127.0.0.1", serverPort_);
      upstream.set_read_timeout(20, 0);
      auto answer = req.method == "POST" ? upstream.Post(req.path, req.body, req.get_header_value("Content-Type"))
                                         : upstream.Get(req.path);
      // If the game server gives no answer, the caller gets a 502 instead of an empty success.
      if (!answer) {
        res.status = 502;
        return;
      }
      res.status = answer->status;
      res.set_content(answer->body, answer->get_header_value("Content-Type"));
    };
    server_.Get(".*", relay);
    server_.Post(".*", relay);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // Stopping the server makes listen_after_bind return, which lets the join finish. The join must
  // come before the members are destroyed, because the thread and its handlers use them.
  ~RecordingRelay() {
    server_.stop();
    thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/"; }
  // Returns a copy taken under the lock. A multiset keeps repeated requests, so they can be
  // counted, but drops the order in which they came.
  std::multiset<std::string> Paths() {
    std::lock_guard lock(mutex_);
    return {paths_.begin(), paths_.end()};
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    paths_.clear();
  }

 private:
  int serverPort_;
  int port_ = 0;
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
};

struct MenuRun {
  // Stays -1 when the game could not be started, so a check for exit code 0 fails in that case
  // too.
  int exitCode = -1;
  std::vector<json> trace;
  std::vector<json> Events(const std::string& name) const {
    std::vector<json> out;
    for (auto& e : trace)
      if (e.value("event", "") == name) out.push_back(e);
    return out;
  }
};

// Gives each test its own server, relay and data directory. The process id and test name in the
// path keep tests running at the same time apart.
class MenuRunTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("gm-e2e-menu-" + std::to_string(::getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  rt::ChildProcess server;
  std::unique_ptr<RecordingRelay> relay;
  int port = 0;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "server");
    ASSERT_TRUE(server.Start(GLINTMASK_SERVER_EXE, {"--listen", "127.0.0.1:0", "--data-dir", (dir / "server").string()}));
    auto ready = server.WaitForLine("glintmask-server: listening on ", 20s);
    ASSERT_TRUE(ready);
    std::string hostPort = ready->substr(std::string("glintmask-server: listening on ").size());
    port = std::stoi(hostPort.substr(hostPort.rfind(':') + 1));
    relay = std::make_unique<RecordingRelay>(port);
  }
  // The relay goes first because its handlers forward to the server, and the files are removed
  // only after the server that uses them has stopped.
  void TearDown() override {
    relay.reset();
    server.Stop();
    std::filesystem::remove_all(dir);
  }
  // Runs the game through the relay and returns its exit code and parsed trace. Calls within one
  // test share the game's data directory, so a second run starts from what the first one left.
  // Without player arguments in extra, the bot comes in as a guest.
  MenuRun Play(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--fixed-dt", "--online", "--server", relay->base(), "--bot",
                                     "--data-dir", (dir / "game").string(), "--trace", (dir / "trace.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    rt::ChildProcess game;
    MenuRun run;
    if (!game.Start(GLINTMASK_GAME_EXE, args)) return run;
    // This text is not expected in the output, so the wait lasts until the game's output ends or
    // 240 seconds pass.
    game.WaitForLine("\x01never", 240s);
    run.exitCode = game.Stop();
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = json::parse(line, nullptr, false);
      if (!j.is_discarded()) run.trace.push_back(j);
    }
    return run;
  }
  // The relay records full paths, while the tests name endpoints relative to the "/api/" that ends
  // base().
  std::size_t Count(const std::multiset<std::string>& paths, const std::string& path) {
    return paths.count("/api/" + path);
  }
};

TEST_F(MenuRunTest, ANewPlayerRegistersThroughTheFormAndLogsInTheSecondTime) {
  MenuRun first = Play({"--player", "Bot Satu", "--province", "Bali"});
  ASSERT_EQ(first.exitCode, 0);
  auto submits = first.Events("form_submit");
  // The three submits are a refused login, the registration and a second login, which is why the
  // relay must have seen two login requests and one register request.
  ASSERT_EQ(submits.size(), 3u) << json(submits).dump();
  EXPECT_EQ(submits[0]["form"], "login") << "an unknown player is refused first";
  EXPECT_EQ(submits[1]["form"], "register");
  EXPECT_EQ(submits[1]["agreement"], true);
  EXPECT_EQ(submits[2]["form"], "login");
  auto signedIn = first.Events("signed_in");
  ASSERT_EQ(signedIn.size(), 1u);
  EXPECT_EQ(signedIn[0]["player"], "Bot Satu");
  EXPECT_EQ(signedIn[0]["province"], "Bali");
  const std::string id = signedIn[0]["id"];
  std::vector<std::string> filters;
  for (auto& e : first.Events("leaderboard")) filters.push_back(e["filter"]);
  EXPECT_EQ(filters, (std::vector<std::string>{"monthly", "all", "monthly"})) << "no event runs, so no event list";
  EXPECT_EQ(first.Events("leaderboard")[0]["own_rank"], "-") << "no score yet";
  EXPECT_EQ(first.Events("run_end").back()["reason"], "home");
  auto paths = relay->Paths();
  EXPECT_EQ(Count(paths, "register/register_post"), 1u);
  EXPECT_EQ(Count(paths, "login/login_post"), 2u);

  // With a score on the boards the player's own row is in the list the second time.
  httplib::Client direct("127.0.0.1", port);
  // This client talks to the server's own port, so its requests bypass the relay and are not
  // counted. The sign-in supplies the token that the score request has to carry.
  auto signIn = direct.Post("/api/login/login_post", "t_name=Bot+Satu&t_prov=Bali", "application/x-www-form-urlencoded");
  ASSERT_TRUE(signIn);
  const std::string token = json::parse(signIn->body)["data"][0].value("token", "");
  auto score = direct.Post("/api/post_score/submit", "id_player=" + id + "&id_game=12&score=150&token=" + token,
                           "application/x-www-form-urlencoded");
  ASSERT_TRUE(score);
  ASSERT_NE(score->body.find("\"status\":\"true\""), std::string::npos) << score->body;
  // Without this the register request of the first run would still be recorded, and the final
  // count of zero would fail.
  relay->Clear();
  MenuRun second = Play({"--player", "Bot Satu", "--province", "Bali"});
  ASSERT_EQ(second.exitCode, 0);
  ASSERT_EQ(second.Events("form_submit").size(), 1u) << "a known player just logs in";
  auto board = second.Events("leaderboard");
  ASSERT_FALSE(board.empty());
  // The server began with an empty directory and only this player has posted a score, so the board
  // has one row and the player's rank is 1.
  EXPECT_EQ(board[0]["rows"], 1);
  EXPECT_EQ(board[0]["own_rank"], "1");
  EXPECT_EQ(second.Events("run_end").back()["reason"], "home");
  EXPECT_EQ(Count(relay->Paths(), "register/register_post"), 0u);
}

TEST_F(MenuRunTest, AGuestSendsNoAccountOrScoreRequest) {
  MenuRun run = Play({});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Events("signed_in").size(), 1u);
  EXPECT_EQ(run.Events("signed_in")[0]["guest"], true);
  EXPECT_TRUE(run.Events("form_submit").empty());
  EXPECT_EQ(run.Events("run_end").back()["reason"], "home");
  auto paths = relay->Paths();
  // Counts cannot be negative, so a sum of zero proves that none of the three requests was sent.
  EXPECT_EQ(Count(paths, "login/login_post") + Count(paths, "register/register_post") +
                Count(paths, "post_score/submit"),
            0u);
  // Requests that may be repeated get a lower bound; the advert and city lists must be fetched
  // exactly once.
  EXPECT_GE(Count(paths, "get_version/get"), 1u);
  EXPECT_EQ(Count(paths, "get_ads/list"), 1u);
  EXPECT_EQ(Count(paths, "get_master_city/datacity"), 1u);
  EXPECT_GE(Count(paths, "get_leaderboard/highscore"), 3u);
  EXPECT_GE(Count(paths, "Get_master_event/Get_masterevent"), 1u);
}

}  // namespace
