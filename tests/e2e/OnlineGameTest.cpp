/*
 * Runs the game with a bot against a real server and checks both sides: the events in the game's
 * trace and the ranking the server returns. The fixture starts a server on a free port for each
 * test and builds the base address that the game arguments and the direct form posts both use. The
 * tests cover replay energy and its persistence, offline play, and the game id sent with each
 * score.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TracedGame.h"
#include "platform/process/ChildProcess.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

using GameRun = TracedRun;

GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& traceFile) {
  return RunTracedGame(args, traceFile);
}

std::string Post(const std::string& url, const std::string& body) { return PostForm(url, body); }

}  // namespace

struct OnlineGameTest : ::testing::Test {
  // The process id and test name make the path unique, so tests running in parallel do not delete
  // each other's data.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("gm-e2e-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  rt::ChildProcess server;
  std::string base;
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "server");
    ASSERT_TRUE(server.Start(GLINTMASK_SERVER_EXE, {"--listen", "127.0.0.1:0", "--data-dir", (dir / "server").string()}))
        << server.Error();
    auto ready = server.WaitForLine("glintmask-server: listening on ", 20s);
    ASSERT_TRUE(ready) << "the server did not start";
    base = "http://" + ready->substr(std::string("glintmask-server: listening on ").size()) + "/api/";
  }
  void TearDown() override {
    server.Stop();
    std::filesystem::remove_all(dir);
  }
  // Valid only after SetUp has filled in base. Every call in a test names the same data directory,
  // so later runs continue with the same saved player state.
  std::vector<std::string> GameArgs(int games, const std::string& scene = "06-MiniGame_Animal_KuraKura") const {
    return {"--headless", "--fixed-dt", "--online", "--server", base, "--player", "Pemain1", "--province", "Jawa Barat",
            "--scene", scene, "--bot", "--games", std::to_string(games), "--seed", "7",
            "--data-dir", (dir / "game").string()};
  }
};

TEST_F(OnlineGameTest, AFinishedGameReachesTheLeaderboardAndAReplayCostsEnergyThatStaysSpent) {
  GameRun first = RunGame(GameArgs(2), dir / "first.jsonl");
  ASSERT_EQ(first.exitCode, 0);
  auto finals = first.Events("final_score");
  ASSERT_EQ(finals.size(), 2u) << "the second game was started from the result panel";
  auto answers = first.Events("score_answer");
  ASSERT_EQ(answers.size(), 2u) << "both scores were answered before the game exited";
  for (auto& a : answers) EXPECT_NE(a.value("answer", "").find("\"status\":\"true\""), std::string::npos);
  auto energy = first.Events("energy");
  ASSERT_FALSE(energy.empty());
  // Two games cost one unit in total: the trace starts at 5 and ends at 4, so only the replay was
  // paid for.
  EXPECT_EQ(energy.front().value("value", -1), 5);
  EXPECT_EQ(energy.back().value("value", -1), 4);

  // The server ranks the better of the two scores for this player.
  int best = std::max(finals[0].value("value", 0), finals[1].value("value", 0));
  // Signs in as the same player the game used, only to learn the id that the board request needs.
  // The space in the province is percent-encoded for the form body.
  auto login = json::parse(Post(base + "login/login_post", "t_name=Pemain1&t_prov=Jawa%20Barat"), nullptr, false);
  ASSERT_TRUE(login.is_object());
  std::string id = login["data"][0]["id_player"];
  auto board = json::parse(Post(base + "get_leaderboard/highscore", "id_player=" + id + "&filter=all"), nullptr, false);
  ASSERT_TRUE(board.is_object());
  EXPECT_EQ(board["myranking"]["score"], std::to_string(best));
  EXPECT_EQ(board["highscore"][0]["name"], "Pemain1");

  // The unit paid for the replay is still spent after a restart.
  GameRun again = RunGame({"--headless", "--fixed-dt", "--offline", "--scene", "06-MiniGame_Animal_KuraKura", "--frames",
                       "30", "--data-dir", (dir / "game").string()},
                      dir / "again.jsonl");
  ASSERT_EQ(again.exitCode, 0);
  auto later = again.Events("energy");
  ASSERT_FALSE(later.empty());
  EXPECT_EQ(later.front().value("value", -1), 4);
}

TEST_F(OnlineGameTest, OfflineGamesSendNothing) {
  auto args = GameArgs(1);
  // Only the mode is swapped. The server address stays in the arguments, so the missing score
  // answer cannot be blamed on a missing address.
  for (auto& a : args)
    if (a == "--online") a = "--offline";
  GameRun run = RunGame(args, dir / "offline.jsonl");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.Events("final_score").size(), 1u);
  EXPECT_TRUE(run.Events("score_answer").empty());
  auto sub = run.Events("score_submission");
  ASSERT_EQ(sub.size(), 1u);
  // The default is true, so an event without the "sent" field fails as well.
  EXPECT_FALSE(sub[0].value("sent", true));
}

// Each game's bot game (the animal games and the flavour game) ends at the result and its
// score reaches the player's board, sent under that game's own id.
TEST_F(OnlineGameTest, EachGameSendsItsScoreUnderItsOwnGame) {
  struct Case {
    const char* scene;
    int gameId;
  };
  // The rounds share one server, player and trace path, so each trace is read before the next
  // round begins.
  for (Case c : {Case{"08-MiniGame_Animal_Bebek", 15}, Case{"10-MiniGame_Animal_Gajah", 13},
                 Case{"09-MiniGame_Animal_Ikan", 16}, Case{"07-MiniGame_Animal_KupuKupu", 14},
                 Case{"04-MiniGame_CoinRasa", 17}}) {
    SCOPED_TRACE(c.scene);
    GameRun run = RunGame(GameArgs(1, c.scene), dir / "animal.jsonl");
    ASSERT_EQ(run.exitCode, 0);
    auto finals = run.Events("final_score");
    ASSERT_EQ(finals.size(), 1u);
    int score = finals[0].value("value", 0);
    EXPECT_GT(score, 0);
    auto sub = run.Events("score_submission");
    ASSERT_EQ(sub.size(), 1u);
    // The default 0 matches none of the expected ids, so a missing field fails too.
    EXPECT_EQ(sub[0].value("game", 0), c.gameId);
    EXPECT_TRUE(sub[0].value("sent", false));
    auto answers = run.Events("score_answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0].value("answer", "").find("\"status\":\"true\""), std::string::npos);
    auto end = run.Events("run_end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].value("reason", ""), "result");

    auto login = json::parse(Post(base + "login/login_post", "t_name=Pemain1&t_prov=Jawa%20Barat"), nullptr, false);
    ASSERT_TRUE(login.is_object());
    std::string id = login["data"][0]["id_player"];
    auto board = json::parse(Post(base + "get_leaderboard/highscore", "id_player=" + id + "&filter=all"), nullptr, false);
    ASSERT_TRUE(board.is_object());
    // An earlier round may have left this player a higher score, so equality would be too strict:
    // a 120 after a 300 may still show 300.
    EXPECT_GE(std::stoi(board["myranking"]["score"].get<std::string>()), score);
  }
}
