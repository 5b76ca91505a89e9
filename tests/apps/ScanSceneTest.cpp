// The scan scene run as a player's phone would run it, on a video made at test time of two
// printed cards moving in front of one of Debian's sample photographs: what the trace tells
// of each find and loss, and where the screenshot shows a character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/capture/CameraSource.h"
#include "platform/render/FrameCapture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct CardInView {
  int first = -1, last = -1;  // video frames in which the card is wholly in the picture
  double fps = 30;
};

class ScanScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new fs::path(fs::temp_directory_path() / ("glintmask-scan-" + std::to_string(getpid())));
    fs::create_directories(*dir);
    video = new fs::path(*dir / "cards.avi");
    truth = new fs::path(*dir / "truth.jsonl");
    std::string cmd = std::string(GLINTMASK_SOURCE_DIR "/tools/cardvideo/make_card_video.py ") + video->string() +
                      " --cards " GLINTMASK_ASSET_DIR "/targets --truth " + truth->string() + " 2>&1";
    GameRun made;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) made.out.append(buf.data(), n);
    made.exitCode = WEXITSTATUS(pclose(p));
    madeOk = made.exitCode == 0;
    madeOut = new std::string(made.out);
    cards = new std::map<std::string, CardInView>;
    std::istringstream lines(made.out);
    for (std::string line; std::getline(lines, line);) {
      json j = json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("card"))
        (*cards)[j["card"].get<std::string>()] = {j["first"].get<int>(), j["last"].get<int>(), j["fps"].get<double>()};
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete dir;
    delete video;
    delete truth;
    delete cards;
    delete madeOut;
  }
  void SetUp() override { ASSERT_TRUE(madeOk) << *madeOut; }
  static std::string DataDir() { return "--data-dir " + (*dir / "data").string(); }

  static inline fs::path* dir = nullptr;
  static inline fs::path* video = nullptr;
  static inline fs::path* truth = nullptr;  // each frame's card corners, as the video was made
  static inline bool madeOk = false;
  static inline std::string* madeOut = nullptr;
  static inline std::map<std::string, CardInView>* cards = nullptr;
};

std::vector<json> TraceOf(const std::string& out) {
  std::vector<json> events;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("event")) events.push_back(std::move(j));
  }
  return events;
}

TEST_F(ScanScene, EachCardIsFoundWithItsIdItsCharacterPlacedAndTheSuccessSoundAndLostWhenItLeaves) {
  ASSERT_EQ(cards->size(), 2u);
  GameRun r = RunGame("--headless --fixed-dt --scene 02-AR-Scan --seconds 7.5 --camera-file " + video->string() +
                      " --trace - " + DataDir());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<json> trace = TraceOf(r.out);
  struct Expect {
    const char* target;
    const char* id;
    bool left;  // of the picture's centre (its character's x < 0)
  };
  const Expect expected[] = {{"ANIMAL_BEBEK_1", "ANIMAL_BEBEK", true}, {"FLAVOR_KEJU_1", "FLAVOR_KEJU", false}};
  for (const Expect& e : expected) {
    const CardInView& view = cards->at(e.target);
    double firstFound = -1, lost = -1;
    int finds = 0, placed = 0, sounds = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
      const json& ev = trace[i];
      std::string kind = ev["event"];
      if (kind == "scan_found" && ev["target"] == e.target) {
        EXPECT_EQ(ev["id"], e.id);
        if (firstFound < 0) {
          firstFound = ev["t"].get<double>();
          EXPECT_EQ(ev["status"], 2) << "first detected, then tracked";
        }
        ++finds;
        // The success sound of this find comes just before it, in the same frame.
        if (i > 0 && trace[i - 1]["event"] == "sound" && trace[i - 1]["name"] == "SFX_Scan_Success" &&
            trace[i - 1]["t"] == ev["t"])
          ++sounds;
      }
      if (kind == "model_placed" && ev["id"] == e.id) {
        ++placed;
        double x = ev["x"], z = ev["z"];
        EXPECT_GT(z, 0.12) << e.id << ": the card is filmed 0.20-0.22 m away";
        EXPECT_LT(z, 0.32) << e.id;
        EXPECT_EQ(x < 0, e.left) << e.id;
      }
      if (kind == "scan_lost" && ev["target"] == e.target) {
        EXPECT_EQ(ev["id"], e.id);
        if (lost < 0) lost = ev["t"].get<double>();
      }
    }
    double inView = view.first / view.fps, leaves = view.last / view.fps;
    EXPECT_GE(firstFound, inView - 0.5) << e.id << ": found while on screen";
    EXPECT_LT(firstFound, leaves - 1.0) << e.id << ": found well before it leaves";
    EXPECT_GE(finds, 2) << e.id;
    EXPECT_EQ(placed, finds) << e.id << ": every find places a character";
    EXPECT_EQ(sounds, finds) << e.id;
    EXPECT_GT(lost, leaves) << e.id << ": lost after it left";
    EXPECT_LT(lost, leaves + 1.0) << e.id;
  }
}

TEST_F(ScanScene, TheScreenshotShowsTheCharacterOverTheCameraPictureWhereItsCardIs) {
  // 100 frames of 1/60 s: the duck's card has been found and the flavour card is not yet in.
  const int frames = 100;
  const std::string shot = (*dir / "scan.png").string();
  const std::string traceFile = (*dir / "scan.trace").string();
  GameRun r = RunGame("--scene 02-AR-Scan --fixed-dt --frames " + std::to_string(frames) + " --camera-file " +
                          video->string() + " --screenshot " + shot + " --trace " + traceFile + " " + DataDir(),
                      "SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  rt::CapturedFrame frame;
  std::string error;
  ASSERT_TRUE(rt::ReadPng(shot, frame, &error)) << error;

  // The camera picture shown: the video's frame of that moment, fitted into the screen.
  auto source = rt::OpenVideoFile(*video);
  ASSERT_TRUE(source->IsOpen());
  const int videoFrame = int(std::floor((frames - 1) / 60.0 * source->Fps()));
  rt::CameraFrame picture;
  for (int k = 0; k <= videoFrame; ++k) ASSERT_EQ(source->Read(picture), rt::ReadStatus::Frame);
  const double scale = std::min(720.0 / picture.width, 1280.0 / picture.height);
  const double offX = (720 - picture.width * scale) / 2, offY = (1280 - picture.height * scale) / 2;
  auto shown = [&](int x, int y) {  // the picture's pixel under screen pixel (x, y from the top)
    int u = std::clamp(int((x - offX) / scale), 0, picture.width - 1);
    int v = std::clamp(int((y - offY) / scale), 0, picture.height - 1);
    const std::uint8_t* bgr = picture.Data() + (std::size_t(v) * picture.width + u) * 3;
    return std::array<int, 3>{bgr[2], bgr[1], bgr[0]};
  };
  // Share of a box's pixels that differ clearly from the camera picture.
  auto changed = [&](int cx, int cy, int half) {
    int differ = 0, total = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
        auto px = frame.At(x, y);
        auto want = shown(x, y);
        int d = std::abs(px[0] - want[0]) + std::abs(px[1] - want[1]) + std::abs(px[2] - want[2]);
        differ += d > 90;
        ++total;
      }
    return total ? double(differ) / total : 0.0;
  };

  // Where the duck stands: at its card's centre, as the video was made.
  std::ifstream in(*truth);
  json corners;
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j["frame"] == videoFrame) corners = j["cards"].value("ANIMAL_BEBEK_1", json());
  }
  ASSERT_TRUE(corners.is_array() && corners.size() == 4) << "the duck's card is on screen in frame " << videoFrame;
  double u = 0, v = 0;
  for (const json& c : corners) u += c[0].get<double>() / 4, v += c[1].get<double>() / 4;
  const int baseX = int(offX + u * scale), baseY = int(offY + v * scale);
  // The character is about 5 cm tall: some 100 screen pixels at 0.2 m; it rises from its
  // base towards the top of the screen, as the card lies tilted away from the camera.
  EXPECT_GT(changed(baseX, baseY - 45, 25), 0.5) << "the duck over its card at " << baseX << "," << baseY;
  EXPECT_LT(changed(baseX + 260, baseY - 45, 25), 0.05) << "beside the card, the camera picture";
  EXPECT_LT(changed(80, 400, 40), 0.05) << "the picture elsewhere is the camera's";
  EXPECT_LT(changed(600, 500, 40), 0.05);
  EXPECT_GT(changed(70, 80, 35), 0.3) << "the back button over the picture";
  EXPECT_GT(changed(470, 1050, 35), 0.3) << "the Play button, as a card is in view";
}

}  // namespace
