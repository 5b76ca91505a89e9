// The photo booth played end to end by its bot, drawn off screen: a face in a video is found,
// two balloons are placed (one given the player's own words), and the photo saved to the
// Pictures folder shows the camera picture, the decoration and both balloons, and none of the
// controls the player saw at that moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FaceSet.h"
#include "RunCommand.h"
#include "platform/render/FrameCapture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kLogicalW = 720, kLogicalH = 1280;

struct Box {
  double x0, y0, x1, y1;  // photo pixels from the top-left
  bool Contains(double x, double y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// A logical rectangle of the trace (from the bottom-left) in a picture of `w` x `h` pixels.
Box ToPicture(const json& e, int w, int h) {
  const double kx = double(w) / kLogicalW, ky = double(h) / kLogicalH;
  const double x = e["x"], y = e["y"], width = e["width"], height = e["height"];
  return {x * kx, (kLogicalH - y - height) * ky, (x + width) * kx, (kLogicalH - y) * ky};
}

Box Inner(const Box& b, double keep) {
  const double dx = (b.x1 - b.x0) * (1 - keep) / 2, dy = (b.y1 - b.y0) * (1 - keep) / 2;
  return {b.x0 + dx, b.y0 + dy, b.x1 - dx, b.y1 - dy};
}

// The pixel of `f` at the place of photo pixel (x, y) in a photo of `w` x `h`.
std::array<std::uint8_t, 4> Same(const rt::CapturedFrame& f, int x, int y, int w, int h) {
  return f.At(int((x + 0.5) * f.width / w), int((y + 0.5) * f.height / h));
}

double Diff(const std::array<std::uint8_t, 4>& a, const std::array<std::uint8_t, 4>& b) {
  return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3.0;
}

TEST(PhotoBooth, TheBotsPhotoShowsTheCameraTheDecorationAndBothBalloonsButNoControls) {
  const fs::path dir = fs::temp_directory_path() / ("glintmask-booth-e2e-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Four seconds of a face in a portrait front-camera picture, swaying a little.
  facetest::FaceSet set;
  std::vector<facetest::SetFrame> frames;
  for (int k = 0; k < 120; ++k) {
    facetest::Placement p;
    p.x = float(240 + 25 * std::sin(2 * 3.14159265 * k / 60.0));
    p.y = 280;
    p.eyeSpan = 100;
    frames.push_back(set.Render(1, 6, p, {0.8f, 3, 1, 0, 85}, 480, 640));
  }
  const fs::path video = dir / "face.avi";
  ASSERT_TRUE(facetest::WriteVideo(video.string(), frames, 30));

  const fs::path trace = dir / "trace.jsonl", window = dir / "window.png";
  std::string out;
  const int rc = RunCommand("XDG_PICTURES_DIR=" + (dir / "pics").string() + " SDL_VIDEODRIVER=offscreen " +
                                GLINTMASK_GAME_EXE + " --fixed-dt --scene 03-AR-Photo --camera-file " + video.string() +
                                " --bot --data-dir " + (dir / "data").string() + " --trace " + trace.string() +
                                " --screenshot " + window.string(),
                            out);
  ASSERT_EQ(rc, 0) << out;

  std::vector<json> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded()) events.push_back(std::move(j));
  }
  auto all = [&](const char* name) {
    std::vector<json> found;
    for (auto& e : events)
      if (e["event"] == name) found.push_back(e);
    return found;
  };
  ASSERT_EQ(all("balloon_placed").size(), 2u) << out;
  ASSERT_EQ(all("balloon_text").size(), 1u);
  EXPECT_EQ(all("balloon_text")[0]["text"], "Halo!");
  EXPECT_EQ(all("balloon_text")[0]["id"], all("balloon_placed")[0]["id"]) << "typed into the first balloon";
  ASSERT_EQ(all("run_end").size(), 1u);
  EXPECT_EQ(all("run_end")[0]["reason"], "bot_done");
  ASSERT_EQ(all("photo_saved").size(), 1u);
  const fs::path photoPath = all("photo_saved")[0]["path"].get<std::string>();
  EXPECT_EQ(photoPath.parent_path(), dir / "pics" / "glintmask");

  rt::CapturedFrame photo, screen;
  std::string error;
  ASSERT_TRUE(rt::ReadPng(photoPath.string(), photo, &error)) << error;
  ASSERT_TRUE(rt::ReadPng(window.string(), screen, &error)) << error;
  EXPECT_EQ(photo.width, 450) << "the window's resolution";
  EXPECT_EQ(photo.height, 800);
  const int W = photo.width, H = photo.height;

  std::vector<Box> controls, balloons;
  std::vector<std::pair<Box, std::string>> texts;
  for (auto& e : all("bot_saw")) {
    if (e["what"] == "control") controls.push_back(ToPicture(e, W, H));
    if (e["what"] == "balloon") balloons.push_back(ToPicture(e, W, H));
    if (e["what"] == "balloon_text") texts.push_back({ToPicture(e, W, H), e["text"]});
  }
  ASSERT_GE(controls.size(), 4u) << "back, camera, photo and sticker buttons at least";
  ASSERT_EQ(balloons.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  auto underControl = [&](int x, int y) {
    for (const Box& c : controls)
      if (c.Contains(x, y)) return true;
    return false;
  };

  // No control: where each one is on screen the photo shows something else.
  for (const Box& c : controls) {
    const Box in = Inner(c, 0.4);
    double diff = 0;
    int n = 0;
    for (int y = int(in.y0); y < int(in.y1); ++y)
      for (int x = int(in.x0); x < int(in.x1); ++x, ++n) diff += Diff(photo.At(x, y), Same(screen, x, y, W, H));
    ASSERT_GT(n, 0);
    EXPECT_GT(diff / n, 25) << "a control is in the photo at " << c.x0 << "," << c.y0;
  }

  // Both balloons with their words, as on the screen.
  for (const auto& [box, text] : texts) {
    int bright = 0, dark = 0, n = 0, compared = 0;
    double diff = 0;
    for (int y = int(box.y0); y < int(box.y1); ++y)
      for (int x = int(box.x0); x < int(box.x1); ++x) {
        auto p = photo.At(x, y);
        ++n;
        bright += p[0] > 200 && p[1] > 200 && p[2] > 190;
        dark += p[0] < 170 && p[1] < 140 && p[2] < 100;
        if (!underControl(x, y)) diff += Diff(p, Same(screen, x, y, W, H)), ++compared;
      }
    SCOPED_TRACE(text);
    EXPECT_GT(double(bright) / n, 0.4) << "the balloon's white body";
    EXPECT_GT(dark, 30) << "its lettering";
    ASSERT_GT(compared, 0);
    EXPECT_LT(diff / compared, 20) << "the balloon as the player saw it";
  }

  // The camera picture: where no balloon or control is, the photo is the frame the player
  // saw (the video ended before the photo, so its last picture stayed), and that is the
  // video's last picture, centred and enlarged to fill the screen (by a factor searched for).
  struct Sample {
    int x, y;
    double grey;
  };
  std::vector<Sample> samples;
  double diff = 0;
  for (int y = int(H * 0.3); y < int(H * 0.75); y += 3)
    for (int x = int(W * 0.15); x < int(W * 0.85); x += 3) {
      bool covered = underControl(x, y);
      for (const Box& bl : balloons) covered = covered || bl.Contains(x, y);
      if (covered) continue;
      auto p = photo.At(x, y);
      diff += Diff(p, Same(screen, x, y, W, H));
      samples.push_back({x, y, 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]});
    }
  ASSERT_GT(samples.size(), 1000u);
  EXPECT_LT(diff / double(samples.size()), 12);
  const auto& last = frames.back().bgr;  // BGR rows of 480 x 640
  auto videoGrey = [&](double u, double v) {
    int iu = std::clamp(int(u), 0, 479), iv = std::clamp(int(v), 0, 639);
    const unsigned char* p = &last[(std::size_t(iv) * 480 + iu) * 3];
    return 0.11 * p[0] + 0.59 * p[1] + 0.3 * p[2];
  };
  double best = -1;
  for (double k = 0.9; k <= 3.0; k += 0.02)  // photo pixels per camera pixel
    for (int mirror = 0; mirror < 2; ++mirror) {
      double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
      for (const Sample& s : samples) {
        double u = 240 + (mirror ? -1 : 1) * (s.x + 0.5 - W / 2.0) / k, v = 320 + (s.y + 0.5 - H / 2.0) / k;
        double a = s.grey, bb = videoGrey(u, v);
        sa += a, sb += bb, saa += a * a, sbb += bb * bb, sab += a * bb;
      }
      const double m = double(samples.size());
      const double cov = sab / m - sa / m * sb / m, va = saa / m - sa / m * sa / m, vb = sbb / m - sb / m * sb / m;
      if (va > 0 && vb > 0) best = std::max(best, cov / std::sqrt(va * vb));
    }
  EXPECT_GT(best, 0.6) << "the photo's background is the camera's picture";

  // The decoration's frame runs round the photo's edge.
  int framed = 0, edge = 0;
  for (int y = H / 4; y < H * 3 / 4; ++y)
    for (int x = 0; x < 8; ++x, ++edge) {
      auto p = photo.At(x, y);
      framed += p[0] > 150 && p[0] > p[2] + 40;
    }
  EXPECT_GT(double(framed) / edge, 0.6) << "a biscuit frame at the left edge";
  fs::remove_all(dir);
}

}  // namespace
