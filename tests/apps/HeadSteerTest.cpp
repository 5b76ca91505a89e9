// The games steered by a face in a video: a headless run with --steer head and a bot that
// only presses the buttons; the turtle game's paddle and the butterfly must follow the head.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FaceSet.h"
#include "RunCommand.h"

namespace {

namespace fs = std::filesystem;

int RunGameWith(const std::string& args, std::string& out) {
  return RunCommand(std::string(GLINTMASK_GAME_EXE) + " " + args, out);
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double sab = 0, saa = 0, sbb = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

TEST(HeadSteer, ThePaddleAndTheButterflyFollowAFaceInAVideo) {
  const fs::path dir = fs::temp_directory_path() / ("glintmask-headsteer-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Ten seconds of a face swaying left and right across the picture, twice.
  facetest::FaceSet set;
  std::vector<facetest::SetFrame> frames;
  for (int k = 0; k < 300; ++k) {
    facetest::Placement p;
    p.x = float(320 + 190 * std::sin(2 * 3.14159265 * k / 150.0));
    p.eyeSpan = 80;
    frames.push_back(set.Render(1, 6, p, {0.8f, 3, 1, 0, 0}));
  }
  const fs::path video = dir / "face.avi";
  ASSERT_TRUE(facetest::WriteVideo(video.string(), frames, 30));

  const struct {
    const char* scene;
    const char* steered;  // the trace field of the steered object's x
  } games[] = {{"06-MiniGame_Animal_KuraKura", "paddle"}, {"07-MiniGame_Animal_KupuKupu", "butterfly"}};
  for (const auto& game : games) {
    SCOPED_TRACE(game.scene);
    std::string out;
    const fs::path trace = dir / (std::string(game.steered) + ".jsonl");
    const int rc = RunGameWith("--headless --fixed-dt --scene " + std::string(game.scene) + " --camera-file " +
                                   video.string() + " --steer head --bot --seconds 10 --offline --trace " +
                                   trace.string() + " --data-dir " + (dir / "data").string(),
                               out);
    ASSERT_EQ(rc, 0) << out;

    // The head's and the steered object's places while the game is in play (nothing moves
    // during the intro).
    std::vector<double> head, steered;
    std::map<std::int64_t, double> headAtFrame;
    int found = 0;
    bool playing = false;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_discarded()) continue;
      if (j["event"] == "face_found") ++found;
      if (j["event"] == "state") playing = j["state"] == "Play";
      if (j["event"] == "steer" && playing) {
        head.push_back(j["head"].get<double>());
        steered.push_back(j[game.steered].get<double>());
        headAtFrame[j["frame"].get<std::int64_t>()] = head.back();
      }
    }
    EXPECT_EQ(found, 1);  // found once and followed throughout
    ASSERT_GT(head.size(), 100u) << out;
    // The steered object goes where the head goes (the paddle trails it a little at its own
    // speed), over most of the field, both ways.
    const double c = Correlation(head, steered);
    EXPECT_GT(c, 0.8) << "correlation " << c;
    const auto [lo, hi] = std::minmax_element(steered.begin(), steered.end());
    EXPECT_GT(*hi - *lo, 3.0) << "from " << *lo << " to " << *hi;
    // Mirrored like a front camera: the face going right in the picture moves the head's
    // place left.
    ASSERT_TRUE(headAtFrame.count(187) && headAtFrame.count(262));
    EXPECT_LT(headAtFrame[187], 0.3);  // the face at the picture's right
    EXPECT_GT(headAtFrame[262], 0.7);  // the face at the picture's left
    const auto [hlo, hhi] = std::minmax_element(head.begin(), head.end());
    EXPECT_LT(*hlo, 0.15);
    EXPECT_GT(*hhi, 0.85);
  }
  fs::remove_all(dir);
}

}  // namespace
