// The camera service in a --fixed-dt frame loop: the source advances with game time, the
// tracker's result for each frame is waited for and published at the start of the frame,
// so two runs see the same statuses at the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "SceneFixture.h"
#include "platform/capture/CameraService.h"
#include "platform/imagetarget/ImageTargetTracker.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCards = fs::path(GLINTMASK_ASSET_DIR) / "targets";
const fs::path kPhoto = "/usr/share/doc/opencv-doc/examples/data/aero1.jpg";  // 640x480

struct Seen {
  std::int64_t frame;       // camera frame shown when the change was published
  std::int64_t engineFrame;
  rt::TargetStatus to;
  bool operator==(const Seen&) const = default;
};

// 60 frames a second of game time over a 20 fps scene: the card is in frames 8-29 of 60.
std::vector<Seen> RunOnce(std::vector<std::int64_t>& shownFrames) {
  SceneFixture fx;
  rt::SyntheticScene scene;
  scene.background = rt::LoadPictureFrame(kPhoto);
  scene.frameCount = 60;
  scene.fps = 20;
  const rt::CameraIntrinsics camera = rt::CameraIntrinsics::FromFieldOfView(640, 480, 60);
  const rt::CameraFrame card = rt::LoadPictureFrame(kCards / "FLAVOR_PIZZA_1.png");
  scene.cardsAt = [&](std::int64_t k) -> std::vector<rt::SyntheticCard> {
    if (k < 8 || k >= 30) return {};
    rt::Pose3 pose = rt::Pose3::FromRotationVector({0.3, 0.2, 0.1}, {0.005 * double(k - 8) / 22, 0, 0.2});
    return {{card, rt::ProjectCardCorners(camera, pose, 0.063, 0.088)}};
  };
  std::string error;
  auto db = rt::TargetDatabase::Load(kCards, &error);
  EXPECT_TRUE(db) << error;
  rt::ImageTargetTracker tracker(std::move(*db), camera);
  auto& service = rt::CameraService::Install(fx.engine, rt::OpenSyntheticSource(scene), rt::FeedClock::Game);
  service.AttachTracker(&tracker);
  std::vector<Seen> seen;
  std::int64_t engineFrame = 0;
  tracker.RegisterStatusHandler("FLAVOR_PIZZA_1", [&](rt::TargetStatus, rt::TargetStatus to) {
    seen.push_back({service.Current().index, engineFrame, to});
  });
  for (engineFrame = 0; engineFrame < 200; ++engineFrame) {
    fx.driver.Step();
    shownFrames.push_back(service.Current().index);
    const auto expected = std::min<std::int64_t>(59, std::int64_t(std::floor(fx.engine.time() * 20 + 1e-6)));
    EXPECT_EQ(service.Current().index, expected) << "at " << fx.engine.time();
  }
  EXPECT_EQ(service.Feed().State(), rt::FeedState::Ended);
  EXPECT_EQ(service.Picture()->width, 640);
  service.AttachTracker(nullptr);
  return seen;
}

}  // namespace

TEST(CameraService, FixedDtRunsAdvanceWithGameTimeAndRepeatFrameForFrame) {
  if (!fs::exists(kPhoto)) GTEST_SKIP() << "opencv-doc's sample photographs are not installed";
  std::vector<std::int64_t> shownA, shownB;
  const std::vector<Seen> a = RunOnce(shownA);
  const std::vector<Seen> b = RunOnce(shownB);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].frame, 8);
  EXPECT_EQ(a[0].to, rt::TargetStatus::Detected);
  EXPECT_EQ(a[1].frame, 9);
  EXPECT_EQ(a[1].to, rt::TargetStatus::Tracked);
  EXPECT_EQ(a[2].to, rt::TargetStatus::NoPose);
  EXPECT_EQ(a, b);
  EXPECT_EQ(shownA, shownB);
}
