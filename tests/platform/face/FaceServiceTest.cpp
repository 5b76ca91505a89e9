// The face tracker service on a picture folder played in --fixed-dt fashion (each frame's
// result waited for), and on a failed start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "FaceSet.h"
#include "platform/capture/CameraSource.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {

namespace fs = std::filesystem;

// A folder of camera-like pictures: `empty` frames of a background, `faces` of a face, then
// `empty` again.
fs::path WriteClip(const std::string& name, int empty, int faces) {
  static facetest::FaceSet set;
  // One folder per process: several test runs may share the machine's temporary folder.
  const fs::path dir = fs::temp_directory_path() / ("glintmask_face_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int k = 0;
  const auto save = [&](const facetest::SetFrame& f) {
    rt::CameraFrame frame = rt::MakeCameraFrame(f.image.width, f.image.height);
    auto pixels = std::make_shared<std::vector<std::uint8_t>>(f.bgr);
    frame.pixels = pixels;
    char file[32];
    std::snprintf(file, sizeof file, "frame_%03d.png", k++);
    EXPECT_TRUE(rt::SavePictureFrame(frame, dir / file));
  };
  for (int i = 0; i < empty; ++i) save(set.Render(-1, 4, {}, {}));
  for (int i = 0; i < faces; ++i) {
    facetest::Placement p;
    p.x = 260.0f + 8.0f * float(i);
    save(set.Render(0, 4, p, {0.8f, 3, 1, 0, 0}));
  }
  for (int i = 0; i < empty; ++i) save(set.Render(-1, 4, {}, {}));
  return dir;
}

class FaceServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Log::Clear();
    rt::Trace::KeepInMemory(true);
    rt::Trace::ClearLines();
  }
  void TearDown() override {
    service.Shutdown();
    rt::Trace::KeepInMemory(false);
    for (const auto& d : dirs) fs::remove_all(d);
  }
  void UseClip(const std::string& name, int empty, int faces) {
    dirs.push_back(WriteClip(name, empty, faces));
    service.SetCameraChoice({dirs.back().string(), /*fixedDt=*/true, 30});
  }
  // One game frame at 30 per second: the folder advances one picture each.
  void Frame(int k) { service.BeginFrame(k / 30.0); }
  rt::FaceTrackerService service;
  std::vector<fs::path> dirs;
};

TEST_F(FaceServiceTest, FaceEnteringAndLeavingIsReportedFrameByFrameAndTraced) {
  UseClip("enter_leave", 3, 6);
  ASSERT_EQ(service.Initialize(), 0);
  ASSERT_TRUE(service.SetupCamera(640, 480, 30, true));
  std::vector<int> answers;
  float points[60] = {};
  for (int k = 0; k < 12; ++k) {
    Frame(k);
    answers.push_back(service.GetLandmarks(points));
    if (answers.back() > 0) {
      // Points are picture pixels of the face, which sits inside the 640x480 picture.
      for (int i = 0; i < 60; i += 2) {
        EXPECT_GT(points[i], 100);
        EXPECT_LT(points[i], 540);
      }
    }
    EXPECT_EQ(service.Snapshot().frameIndex, k);  // every frame's own result, waited for
  }
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 30, 30, 30, 30, 30, 30, 0, 0, 0}));
  float m[16] = {};
  EXPECT_FALSE(service.GetHeadPose(m));  // no face in the last frame

  std::vector<std::string> events;
  for (const auto& line : rt::Trace::Lines())
    if (line.find("\"face_") != std::string::npos) events.push_back(line);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("\"event\":\"face_found\""), std::string::npos) << events[0];
  EXPECT_NE(events[0].find("\"frame\":3"), std::string::npos) << events[0];
  EXPECT_NE(events[1].find("\"event\":\"face_lost\""), std::string::npos) << events[1];
  EXPECT_NE(events[1].find("\"frame\":9"), std::string::npos) << events[1];
}

TEST_F(FaceServiceTest, FailedStartIsNegativeAndLoggedAndLaterCallsSeeNoFace) {
  UseClip("no_model", 0, 3);
  service.SetModelPath("/nonexistent/shape_predictor.dat");
  EXPECT_LT(service.Initialize(), 0);
  EXPECT_TRUE(rt::Log::Contains("/nonexistent/shape_predictor.dat"));
  // The camera and its picture still work; the face calls answer "no face".
  int previews = 0;
  service.SetPreviewStarted([&](std::shared_ptr<const rt::Texture> picture, int rotation) {
    ++previews;
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(rotation, 0);
  });
  ASSERT_TRUE(service.SetupCamera(640, 480, 30, true));
  float points[60], m[16], sx, sy, sz;
  for (int k = 0; k < 3; ++k) {
    Frame(k);
    EXPECT_LE(service.GetLandmarks(points), 0);
    EXPECT_FALSE(service.GetHeadPose(m));
    EXPECT_FALSE(service.GetHeadScale(sx, sy, sz));
  }
  EXPECT_EQ(previews, 1);
}

TEST_F(FaceServiceTest, OnlyTheLastPreviewCallbackSetReceivesThePicture) {
  UseClip("slot", 0, 4);
  ASSERT_EQ(service.Initialize(), 0);
  std::vector<std::string> calls;
  service.SetPreviewStarted([&](std::shared_ptr<const rt::Texture>, int) { calls.push_back("first"); });
  service.SetPreviewStarted([&](std::shared_ptr<const rt::Texture> picture, int) {
    calls.push_back("second");
    // The picture is the camera's, in RGBA.
    EXPECT_EQ(picture->pixels.size(), std::size_t(640 * 480 * 4));
  });
  ASSERT_TRUE(service.SetupCamera(640, 480, 30, true));
  Frame(0);
  Frame(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  // A callback set while the camera runs takes the slot and gets the next picture.
  service.SetPreviewStarted([&](std::shared_ptr<const rt::Texture>, int) { calls.push_back("third"); });
  Frame(2);
  Frame(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "third"}));
}

TEST_F(FaceServiceTest, CalibrationGivesFieldsOfViewAndScalesThePose) {
  UseClip("calibrate", 0, 4);
  ASSERT_EQ(service.Initialize(), 0);
  ASSERT_TRUE(service.SetupCamera(640, 480, 30, true));
  const auto DepthWith = [&](float focal, int frame) {
    const float k[9] = {focal, 0, 320, 0, focal, 240, 0, 0, 1};
    float fovx = 0, fovy = 0;
    service.Calibrate(k, 640, 480, fovx, fovy);
    EXPECT_NEAR(fovx, 2 * std::atan(320.0f / focal) * 57.2958f, 0.01f);
    EXPECT_NEAR(fovy, 2 * std::atan(240.0f / focal) * 57.2958f, 0.01f);
    Frame(frame);
    Frame(frame + 1);
    float m[16] = {};
    EXPECT_TRUE(service.GetHeadPose(m));
    float sx = 0, sy = 0, sz = 0;
    EXPECT_TRUE(service.GetHeadScale(sx, sy, sz));
    EXPECT_NEAR(sx, 1.0f, 0.3f);
    return m[14];  // the head's distance in front of the camera, millimetres
  };
  const float nearDepth = DepthWith(640, 0);
  const float farDepth = DepthWith(5120, 2);
  EXPECT_GT(nearDepth, 100);
  // The same picture of a head seen through an 8 times longer lens is 8 times as far.
  EXPECT_NEAR(farDepth / nearDepth, 8.0f, 0.8f);
  // Asked with another intrinsic matrix than the calibration, the pose is fitted for it.
  const float shortLens[9] = {640, 0, 320, 0, 640, 240, 0, 0, 1};
  float m[16] = {};
  ASSERT_TRUE(service.GetHeadPose(shortLens, m));
  EXPECT_NEAR(m[14] / farDepth, 1.0f / 8.0f, 0.02f);
}

}  // namespace
