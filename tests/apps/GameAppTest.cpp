// The glintmask executable as a player or a script starts it: bad command lines, a bot's
// whole game, and a screenshot of the turtle game compared with where the scene puts things.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "GameRun.h"
#include "ScreenshotRegions.h"
#include "platform/render/FrameCapture.h"

namespace {

namespace fs = std::filesystem;

class GameApp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("glintmask-app-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string DataDir() const { return "--data-dir " + (dir / "data").string(); }
  fs::path dir;
};

TEST_F(GameApp, BadCommandLinesExitWithCodeTwoAndAReason) {
  struct Case {
    std::string args;
    std::string reason;
  };
  const Case cases[] = {
      {"--headless --screenshot x.png", "--screenshot needs a window"},
      {"--headless --bot --scene 03-AR-Photo", "--bot plays"},
      {"--headless --assets /no/such/folder", "--assets"},
      {"--headless --scene No-Such-Scene", "unknown scene"},
      {"--frames -3", "--frames"},
      {"--headless --steer feet", "--steer"},
      {"--headless --steer head --scene 01-Menu_Login", "--steer head steers only"},
      {"--headless --camera 0 --camera-dir /tmp", "excludes"},
      {"--headless --camera-file /no/such/video.avi", "--camera-file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    GameRun r = RunGame(c.args + " " + DataDir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
  }
}

// The embedded server starts on the first request, whatever it is, and a run that sends
// none starts no server at all.
TEST_F(GameApp, TheEmbeddedServerStartsWithTheFirstRequestOnly) {
  struct Case {
    const char* label;
    std::string args;
    bool serverStarts;
  };
  const Case cases[] = {
      {"offline game, no request", "", false},
      {"sign-in of a command-line player", "--online --player Pemain1 --province Bali", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameRun r = RunGame("--headless --fixed-dt --scene 06-MiniGame_Animal_KuraKura --bot --seed 5 --trace - " + c.args +
                        " " + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto started = r.out.find("\"event\":\"server\",\"base\":\"http://127.0.0.1:");
    EXPECT_EQ(started != std::string::npos, c.serverStarts) << r.out;
    EXPECT_EQ(r.out.find("glintmask-server: stopped") != std::string::npos, c.serverStarts) << "a clean stop";
    if (c.serverStarts) {
      const auto signedIn = r.out.find("\"event\":\"signed_in\"");
      ASSERT_NE(signedIn, std::string::npos) << r.out;
      EXPECT_LT(started, signedIn);
      const auto answer = r.out.find("\"event\":\"score_answer\"");
      ASSERT_NE(answer, std::string::npos) << r.out;
      // The signed-in player's score is stored (it carries the player's sign-in token).
      EXPECT_NE(r.out.find(R"(\"status\":\"true\")", answer), std::string::npos) << r.out;
    }
  }
}

// A headless run opens no audio device, so it never loads the sound mixer; the web client is
// loaded with the first request only; picture files and video capture (and their codec
// libraries) only by a run that reads them. The dynamic loader tells what it loaded.
TEST_F(GameApp, AHeadlessRunLoadsTheMixerNeverAndTheWebClientOnlyForARequest) {
  struct Case {
    const char* label;
    std::string args;
    bool webClient;
  };
  const Case cases[] = {
      {"offline game, no request", "", false},
      {"sign-in of a command-line player", "--online --player Pemain1 --province Bali", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameRun r = RunGame("--headless --fixed-dt --scene 06-MiniGame_Animal_KuraKura --bot --seed 5 " + c.args + " " +
                            DataDir(),
                        "LD_DEBUG=files");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_NE(r.out.find("file=libSDL2-2.0.so.0"), std::string::npos) << "no loader report in:\n" << r.out;
    EXPECT_EQ(r.out.find("file=libSDL2_mixer"), std::string::npos);
    EXPECT_EQ(r.out.find("file=libopencv_videoio"), std::string::npos);
    EXPECT_EQ(r.out.find("file=libopencv_imgcodecs"), std::string::npos);
    EXPECT_EQ(r.out.find("file=libcurl.so.4") != std::string::npos, c.webClient);
  }
}

TEST_F(GameApp, TheBotPlaysAWholeGameHeadlessAndTheRunEndsAtTheResult) {
  GameRun r = RunGame("--headless --fixed-dt --scene 06-MiniGame_Animal_KuraKura --bot --seed 5 --trace - " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\"event\":\"state\",\"state\":\"Play\""), std::string::npos);
  EXPECT_NE(r.out.find("\"event\":\"final_score\""), std::string::npos);
  EXPECT_NE(r.out.find("\"event\":\"run_end\",\"reason\":\"result\""), std::string::npos) << r.out;
}

TEST_F(GameApp, TheScreenshotShowsTheFieldPaddleBallAndHudWhereTheSceneHasThem) {
  const std::string shot = (dir / "shot.png").string();
  GameRun r = RunGame("--scene 06-MiniGame_Animal_KuraKura --frames 240 --fixed-dt --seed 3 --screenshot " + shot + " " +
                      DataDir(),
                  "SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  rt::CapturedFrame frame, background;
  std::string error;
  ASSERT_TRUE(rt::ReadPng(shot, frame, &error)) << error;
  EXPECT_EQ(frame.width, 720);
  EXPECT_EQ(frame.height, 1280);
  ASSERT_TRUE(rt::ReadPng(std::string(GLINTMASK_ASSET_DIR) + "/art/bg_kurakura.png", background, &error)) << error;

  // The same scene, stepped the same way in this process, tells where each thing is.
  ScreenshotRegions where = TurtleGameRegions(240, 3);
  ASSERT_TRUE(where.found) << where.problem;
  auto changed = [&](const Region& region) { return ShareUnlikeBackground(frame, background, where.backgroundUv, region); };
  EXPECT_LT(changed(where.openSea), 0.05) << "the field itself is the background, unchanged";
  EXPECT_GT(changed(where.paddle), 0.6);
  EXPECT_GT(changed(where.ball), 0.5);
  EXPECT_GT(changed(where.timer), 0.1) << "the time left, as lettering";
  EXPECT_GT(changed(where.score), 0.05);
  ASSERT_EQ(where.lives.size(), 3u);
  for (const Region& life : where.lives) EXPECT_GT(changed(life), 0.4);
}

}  // namespace
