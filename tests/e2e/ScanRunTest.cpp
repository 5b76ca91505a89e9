// The whole loop of the game against the real game server: a bot scans a cheese card and then
// a turtle card from a camera video, collects both, crafts the power-up they make, plays the
// turtle game from the scan screen's Play for one unit of energy, uses the power-up there and
// sends its score to the board. A second run the same day collects nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "RunCommand.h"
#include "TracedGame.h"
#include "platform/process/ChildProcess.h"

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ScanRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suite = new fs::path(fs::temp_directory_path() / ("gm-e2e-scan-" + std::to_string(::getpid())));
    fs::create_directories(*suite);
    made = new std::string;
    // A cheese card held up and taken away, then a turtle card, over a Debian sample photo.
    madeCode = RunCommand(std::string("/usr/bin/python3 " GLINTMASK_SOURCE_DIR "/tools/cardvideo/make_card_video.py ") +
                              Video() + " --cards " GLINTMASK_ASSET_DIR "/targets --scenario collect --fps 15 --seconds 30",
                          *made);
  }
  static void TearDownTestSuite() {
    fs::remove_all(*suite);
    delete suite;
    delete made;
  }
  static std::string Video() { return (*suite / "CARDS.avi").string(); }

  fs::path dir = *suite / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  rt::ChildProcess server;
  std::string base;

  void SetUp() override {
    ASSERT_EQ(madeCode, 0) << *made;
    fs::create_directories(dir / "server");
    ASSERT_TRUE(server.Start(GLINTMASK_SERVER_EXE, {"--listen", "127.0.0.1:0", "--data-dir", (dir / "server").string()}))
        << server.Error();
    auto ready = server.WaitForLine("glintmask-server: listening on ", 20s);
    ASSERT_TRUE(ready) << "the server did not start";
    base = "http://" + ready->substr(std::string("glintmask-server: listening on ").size()) + "/api/";
  }
  void TearDown() override { server.Stop(); }

  TracedRun Play(const std::string& player, bool fromSplash, const std::string& traceName) {
    std::vector<std::string> args = {"--headless", "--fixed-dt", "--online", "--server", base, "--player", player,
                                     "--province", "Jawa Tengah", "--camera-file", Video(), "--bot", "--seed", "7",
                                     "--data-dir", (dir / "game").string()};
    if (!fromSplash) args.insert(args.end(), {"--scene", "02-AR-Scan"});
    return RunTracedGame(args, dir / traceName, 600s);
  }

  // The player's all-time best on the server's board.
  int BoardScore(const std::string& player) {
    auto login = json::parse(PostForm(base + "login/login_post", "t_name=" + player + "&t_prov=Jawa%20Tengah"), nullptr, false);
    if (!login.is_object() || !login.contains("data")) return -1;
    std::string id = login["data"][0]["id_player"];
    auto board = json::parse(PostForm(base + "get_leaderboard/highscore", "id_player=" + id + "&filter=all"), nullptr, false);
    if (!board.is_object()) return -1;
    return std::stoi(board["myranking"].value("score", std::string("-1")));
  }

  static inline fs::path* suite = nullptr;
  static inline std::string* made = nullptr;
  static inline int madeCode = -1;
};

double TimeOf(const json& e) { return e["t"].get<double>(); }

std::vector<std::string> Cards(const TracedRun& run) {
  std::vector<std::string> cards;
  for (auto& c : run.Events("collect")) cards.push_back(c["card"]);
  return cards;
}

// The collects, the craft, Play for one unit, the power-up with its doubled coins, and the
// final score answered by the server.
void ExpectTheWholeLoop(const TracedRun& run) {
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.Events("run_end").back()["reason"], "result");
  EXPECT_EQ(Cards(run), (std::vector<std::string>{"FLAVOR_KEJU", "ANIMAL_KURAKURA"}));
  for (auto& c : run.Events("collect")) EXPECT_EQ(c["total"], 1);
  auto crafts = run.Events("craft");
  ASSERT_EQ(crafts.size(), 1u) << "one cheese and one turtle make one power-up";
  EXPECT_EQ(crafts[0]["kind"], "PowerUp_ExtraScore");
  EXPECT_GT(TimeOf(crafts[0]), TimeOf(run.Events("collect").back()));

  // Play from the scan screen: one unit of energy, then the turtle game.
  double play = -1;
  for (auto& tap : run.Events("bot_tap"))
    if (tap["widget"] == "Play_Button") play = TimeOf(tap);
  ASSERT_GT(play, TimeOf(crafts[0]));
  double gameLoaded = -1;
  for (auto& s : run.Events("scene_loaded"))
    if (s["scene"] == "06-MiniGame_Animal_KuraKura" && gameLoaded < 0) gameLoaded = TimeOf(s);
  EXPECT_GT(gameLoaded, play);
  std::vector<int> before, after;
  for (auto& e : run.Events("energy")) (TimeOf(e) < play ? before : after).push_back(e["value"]);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(before.back(), 5);
  for (int v : after) EXPECT_EQ(v, 4) << "exactly one unit paid for the game";

  // The power-up in the game: its stock spent, and each coin worth double while it lasts.
  auto used = run.Events("power_up");
  ASSERT_EQ(used.size(), 1u);
  EXPECT_EQ(used[0]["kind"], "PowerUp_ExtraScore");
  EXPECT_EQ(used[0]["stock"], 0);
  EXPECT_GT(TimeOf(used[0]), gameLoaded);
  auto started = run.Events("power_up_started");
  auto expired = run.Events("power_up_expired");
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(expired.size(), 1u);
  EXPECT_NEAR(TimeOf(expired[0]) - TimeOf(started[0]), 10.0, 0.05);
  int lastScore = 0, doubled = 0, plain = 0;
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const json& e = run.trace[i];
    if (e["event"] == "score") lastScore = e["value"];
    if (e["event"] != "coin_collected") continue;
    // The coin's score comes in the same frame, after its sound.
    std::size_t k = i + 1;
    while (k < run.trace.size() && run.trace[k]["event"] != "score" && TimeOf(run.trace[k]) == TimeOf(e)) ++k;
    if (k >= run.trace.size() || run.trace[k]["event"] != "score") continue;
    const int gain = run.trace[k]["value"].get<int>() - lastScore;
    const bool during = TimeOf(e) >= TimeOf(started[0]) && TimeOf(e) < TimeOf(expired[0]);
    EXPECT_EQ(gain, during ? 100 : 50) << "a coin at " << TimeOf(e);
    ++(during ? doubled : plain);
  }
  EXPECT_GT(doubled, 0) << "a coin was caught while the score was doubled";
  EXPECT_GT(plain, 0);

  auto finals = run.Events("final_score");
  ASSERT_EQ(finals.size(), 1u);
  EXPECT_GT(finals[0]["value"].get<int>(), 0);
  auto answers = run.Events("score_answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].value("answer", "").find("\"status\":\"true\""), std::string::npos);
}

}  // namespace

TEST_F(ScanRunTest, CollectCraftPlayWithThePowerUpAndTheScoreReachesTheBoardThenNothingToCollectTheSameDay) {
  TracedRun first = Play("Pemain2", false, "first.jsonl");
  ExpectTheWholeLoop(first);
  if (HasFatalFailure()) return;
  const int firstScore = first.Events("final_score")[0]["value"];
  EXPECT_EQ(BoardScore("Pemain2"), firstScore);

  // A restart the same day: both cards are on cooldown, so nothing is collected or crafted,
  // and the turtle card still starts its game.
  TracedRun second = Play("Pemain2", false, "second.jsonl");
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.Events("collect").empty());
  EXPECT_TRUE(second.Events("craft").empty());
  EXPECT_TRUE(second.Events("power_up").empty()) << "the power-up was spent in the first run";
  for (auto& tap : second.Events("bot_tap")) EXPECT_NE(tap["widget"], "CollectButton");
  auto finals = second.Events("final_score");
  ASSERT_EQ(finals.size(), 1u) << "the card on cooldown still plays";
  EXPECT_EQ(BoardScore("Pemain2"), std::max(firstScore, finals[0]["value"].get<int>()));
}

TEST_F(ScanRunTest, TheWholeRoadFromTheSplashThroughTheMenusIntoTheScanAndTheGame) {
  TracedRun run = Play("Pemain3", true, "road.jsonl");
  std::vector<std::string> scenes;
  for (auto& s : run.Events("scene_loaded"))
    if (s["scene"] != "xx-Loading") scenes.push_back(s["scene"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"00-Splash", "01-Menu_Login", "01-Menu_Leaderboard", "02-AR-Scan",
                                              "06-MiniGame_Animal_KuraKura"}));
  auto signedIn = run.Events("signed_in");
  ASSERT_EQ(signedIn.size(), 1u);
  EXPECT_EQ(signedIn[0]["player"], "Pemain3");
  ExpectTheWholeLoop(run);
  if (HasFatalFailure()) return;
  EXPECT_EQ(BoardScore("Pemain3"), run.Events("final_score")[0]["value"].get<int>());
}
