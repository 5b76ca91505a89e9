/*
 * Renders five pictures into a temporary folder, runs the face tool on it as a separate process,
 * and checks the printed JSON against the reference landmarks that came with each rendering. Two
 * failing runs follow: a missing path must give code 1 and a rejected option code 2.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FaceSet.h"
#include "RunCommand.h"
#include "platform/capture/CameraSource.h"

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& args, std::string& out) {
  return RunCommand(std::string(GLINTMASK_FACE_EXE) + " " + args, out);
}

TEST(FaceTool, PrintsOneLinePerPictureWithTheFaceFoundInIt) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("glintmask-face-tool-" + std::to_string(getpid()));
  fs::create_directories(dir);
  facetest::FaceSet set;
  // Two pictures without a face, then three of one, in name order.
  std::vector<facetest::SetFrame> frames = {set.Render(-1, 0, {}, {}), set.Render(-1, 1, {}, {})};
  for (int k = 0; k < 3; ++k) {
    facetest::Placement p;
    // The x placement runs 300, 310, 320, so the three face pictures differ.
    p.x = 300.0f + 10.0f * float(k);
    frames.push_back(set.Render(0, 0, p, {}));
  }
  for (std::size_t k = 0; k < frames.size(); ++k) {
    rt::CameraFrame f = rt::MakeCameraFrame(640, 480);
    f.pixels = std::make_shared<std::vector<std::uint8_t>>(frames[k].bgr);
    // One-digit names keep name order equal to index order; from ten pictures on, p10 would sort
    // before p2.
    ASSERT_TRUE(rt::SavePictureFrame(f, dir / ("p" + std::to_string(k) + ".png")));
  }
  std::string out;
  ASSERT_EQ(RunTool(dir.string(), out), 0) << out;
  std::istringstream lines(out);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{", 0) != 0) continue;  // library chatter on the terminal
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("frame").get<int>(), n);
    EXPECT_GE(j.at("ms").get<double>(), 0);
    const auto& faces = j.at("faces");
    if (n < 2) {
      EXPECT_TRUE(faces.empty()) << line;
    } else {
      ASSERT_EQ(faces.size(), 1u) << line;
      const auto& face = faces[0];
      const auto box = face.at("box").get<std::vector<float>>();
      ASSERT_EQ(box.size(), 4u);
      const auto points = face.at("points").get<std::vector<float>>();
      // Thirty points stored as x, y pairs, so point k sits at 2k and 2k + 1.
      ASSERT_EQ(points.size(), 60u);
      // The nose tip (point 12 of 30) lies inside the box, near the nose marked on the photo.
      const float nx = points[24], ny = points[25];
      EXPECT_GT(nx, box[0]);
      EXPECT_LT(nx, box[0] + box[2]);
      EXPECT_GT(ny, box[1]);
      EXPECT_LT(ny, box[1] + box[3]);
      const auto& reference = frames[std::size_t(n)].reference;
      // The tolerance follows the size of the face: eyes 100 pixels apart allow the nose to be 15
      // pixels off.
      const double eyes = facetest::ReferenceEyeDistance(reference);
      for (const auto& ref : reference) {
        if (ref.landmark == 30) {
          EXPECT_LT(std::hypot(nx - ref.x, ny - ref.y), 0.15 * eyes) << line;
        }
      }
      EXPECT_EQ(face.at("pose").at("r").size(), 3u);
      EXPECT_GT(face.at("pose").at("t")[2].get<double>(), 0);
      EXPECT_NEAR(face.at("scale").get<double>(), 1.0, 0.3);
    }
    ++n;
  }
  // Without this count, a run that printed no JSON at all would pass the loop.
  EXPECT_EQ(n, 5);

  out.clear();
  EXPECT_EQ(RunTool((dir / "nothing-here").string(), out), 1);
  EXPECT_NE(out.find("cannot open"), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(RunTool(dir.string() + " --fov 400", out), 2);
  EXPECT_NE(out.find("--fov"), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
