// glintmask-scan as a person runs it: one JSON line per frame of a folder of card scenes
// with the cards' names and corners, the card sheet written on request, and bad command
// lines refused with code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "CardScenes.h"

namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the shell could not be started or the command was ended by a signal,
// so it can't be mistaken for a code the tool returned.
struct ScanRun {
  int exitCode = -1;
  std::string out;
};

// Error output is thrown away so that only standard output reaches the JSON parser. The arguments
// go to the shell unquoted, which splits them into words.
ScanRun Scan(const std::string& args) {
  const std::string cmd = std::string(GLINTMASK_SCAN_EXE) + " " + args + " 2>/dev/null";
  ScanRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  // pclose waits for the command and returns a wait status, not the exit code itself, hence the
  // two macros.
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Each test gets its own fixture object, so the folder is made afresh before a test and removed
// after it.
struct ScanTest : testing::Test {
  fs::path dir = fs::temp_directory_path() / ("glintmask-scan-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ScanTest, PrintsOneLinePerFrameWithTheCardsNamesAndCorners) {
  const fs::path cards = fs::path(GLINTMASK_ASSET_DIR) / "targets";
  cardscenes::SceneRenderer renderer(cards);
  if (renderer.BackgroundCount() < 10) GTEST_SKIP() << "the sample photographs are not installed";
  // Three frames of one card held still, then two frames of a photograph without it.
  cardscenes::Scene scene;
  scene.background = 3;
  scene.card.card = 4;
  scene.card.widthFraction = 0.4;
  scene.card.tiltDegrees = 20;
  scene.card.inPlaneDegrees = 30;
  scene.degradation.noiseSigma = 0;
  scene.degradation.jpegQuality = 0;
  const cardscenes::RenderedScene shown = renderer.Render(scene);
  // A copy of the same scene, so the missing card is the only setting that changes between the two
  // pictures.
  cardscenes::Scene empty = scene;
  empty.hasCard = false;
  const cardscenes::RenderedScene photo = renderer.Render(empty);
  for (int k = 0; k < 5; ++k) {
    rt::SavePictureFrame(k < 3 ? shown.frame : photo.frame, dir / ("f" + std::to_string(k) + ".png"));
  }
  // At 2 frames a second each picture stands for 0.5 s, which is what lets the card vanish from
  // the output on the fourth frame.
  const ScanRun r = Scan(dir.string() + " --targets " + cards.string() + " --fps 2");
  ASSERT_EQ(r.exitCode, 0);
  std::istringstream lines(r.out);
  std::string line;
  int frame = 0;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["frame"], frame);
    EXPECT_GE(j["ms"].get<double>(), 0);
    if (frame < 3) {
      ASSERT_EQ(j["targets"].size(), 1u);
      const auto& t = j["targets"][0];
      EXPECT_EQ(t["name"], shown.target);
      // The first sighting must report 2 and the next two frames 3, so the tool has to carry what
      // it knows from one picture to the next.
      EXPECT_EQ(t["status"], frame == 0 ? 2 : 3);
      // Corners are compared index by index, so a card found in the right place but turned by a
      // quarter fails too.
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(t["corners"][i][0].get<double>(), shown.corners[i].x, 2.0);
        EXPECT_NEAR(t["corners"][i][1].get<double>(), shown.corners[i].y, 2.0);
      }
      EXPECT_EQ(t["pose"]["r"].size(), 3u);
      // Depth may be off by 2 percent, for example 1 cm at half a metre.
      EXPECT_NEAR(t["pose"]["t"][2].get<double>(), shown.pose.translation[2], 0.02 * shown.pose.translation[2]);
    } else {
      // Half a second a frame: past the grace time, the card is gone at once.
      EXPECT_TRUE(j["targets"].empty());
    }
    ++frame;
  }
  EXPECT_EQ(frame, 5);
}

TEST_F(ScanTest, WritesTheCardsAndTheirSheet) {
  const ScanRun r = Scan("--write-cards " + (dir / "cards").string());
  ASSERT_EQ(r.exitCode, 0);
  std::ifstream in(dir / "cards" / "targets.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  // One entry for each row of AllCards in tools/artgen/cards.cpp; adding or removing a card there
  // changes this number.
  ASSERT_EQ(list["targets"].size(), 17u);
  for (const auto& t : list["targets"]) {
    EXPECT_TRUE(fs::exists(dir / "cards" / t["file"].get<std::string>())) << t["name"];
    // The list gives widths in metres, so a 63 mm card reads 0.063.
    EXPECT_NEAR(t["width"].get<double>(), 0.063, 1e-9);
  }
  EXPECT_GT(fs::file_size(dir / "cards" / "cards.pdf"), 100000u);
}

TEST_F(ScanTest, BadCommandLinesExitWithCodeTwo) {
  for (const char* args : {"", "--fov 5 0", "--fov 60 --calibration /no/such.yml 0", "--frames -1 0"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Scan(args).exitCode, 2);
  }
  // A well-formed command line whose input can't be opened ends with 1, which keeps it distinct
  // from the usage errors above.
  EXPECT_EQ(Scan((dir / "nothing.avi").string()).exitCode, 1);
}
