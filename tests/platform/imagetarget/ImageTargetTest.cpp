// The image-target tracker on the generated cards drawn into a sample photograph by the
// synthetic camera source: statuses of a card entering, staying in and leaving view, two
// cards at once, the pose against the known one, the worker and the main-thread handlers,
// and broken frames and databases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/capture/CameraFeed.h"
#include "platform/capture/CameraSource.h"
#include "platform/imagetarget/ImageTargetTracker.h"
#include "platform/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
const fs::path kCards = fs::path(GLINTMASK_ASSET_DIR) / "targets";
const fs::path kPhoto = "/usr/share/doc/opencv-doc/examples/data/stuff.jpg";  // 640x480

// Angles are in degrees. With column vectors the rightmost factor acts first: the card spins in
// its own plane, then tilts about x, then about y. Swapping the factors gives a different pose for
// the same numbers.
rt::Pose3 PoseAt(double tiltX, double tiltY, double spin, double x, double y, double z) {
  // rotation = Ry(tiltY) * Rx(tiltX) * Rz(spin), built through the Rodrigues form of each.
  auto m = [](const rt::Pose3& p) { return p.rotation; };
  const auto rx = m(rt::Pose3::FromRotationVector({tiltX * kPi / 180, 0, 0}, {}));
  const auto ry = m(rt::Pose3::FromRotationVector({0, tiltY * kPi / 180, 0}, {}));
  const auto rz = m(rt::Pose3::FromRotationVector({0, 0, spin * kPi / 180}, {}));
  auto mul = [](const std::array<double, 9>& a, const std::array<double, 9>& b) {
    std::array<double, 9> c{};
    // Matrices are stored row by row, so element (i, j) sits at 3 * i + j.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) c[std::size_t(3 * i + j)] += a[std::size_t(3 * i + k)] * b[std::size_t(3 * k + j)];
    return c;
  };
  rt::Pose3 p;
  p.rotation = mul(ry, mul(rx, rz));
  p.translation = {x, y, z};
  return p;
}

// Gives the single angle that turns one rotation into the other, whatever its axis.
double RotationErrorDegrees(const rt::Pose3& a, const rt::Pose3& b) {
  // Angle of a^T b.
  double trace = 0;
  // The trace of a^T b is the sum of the products of matching elements, so the full product is not
  // needed.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) trace += a.rotation[std::size_t(3 * k + i)] * b.rotation[std::size_t(3 * k + i)];
  // A rotation by angle w has trace 1 + 2 cos w. Equal rotations give 3, hence cos w = 1 and 0
  // degrees. Rounding can push the value slightly past 1, where acos would return NaN, so it is
  // clamped.
  return std::acos(std::clamp((trace - 1) / 2, -1.0, 1.0)) * 180 / kPi;
}

// Largest distance in pixels between corners of the same index. The order counts: the right
// outline with its corners shifted by one, as for a card read with the wrong spin, gives a large
// error.
double CornerError(const std::array<rt::Point2f, 4>& a, const std::array<rt::Point2f, 4>& b) {
  double worst = 0;
  for (std::size_t i = 0; i < 4; ++i) worst = std::max(worst, double(std::hypot(a[i].x - b[i].x, a[i].y - b[i].y)));
  return worst;
}

// Loads the photo and the database afresh for each test, since the tests move the database into
// their tracker. After that move the fixture's database must not be read, which is why the card
// size is copied out in SetUp.
struct TrackerFixture : testing::Test {
  rt::CameraFrame photo;
  std::optional<rt::TargetDatabase> database;
  // Has to match the photo's 640x480. The same intrinsics place the cards and go to the tracker,
  // so a recovered pose can be compared with the one drawn.
  rt::CameraIntrinsics camera = rt::CameraIntrinsics::FromFieldOfView(640, 480, 60);
  double cardWidth = 0, cardHeight = 0;

  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can use
    // the photo and the database unchecked.
    if (!fs::exists(kPhoto)) GTEST_SKIP() << "opencv-doc's sample photographs are not installed";
    photo = rt::LoadPictureFrame(kPhoto);
    ASSERT_EQ(photo.width, 640);
    std::string error;
    database = rt::TargetDatabase::Load(kCards, &error);
    ASSERT_TRUE(database) << error;
    // The first target's size stands in for every card that is drawn, so the cards used here need
    // the same printed size for their poses to come out right.
    cardWidth = database->Targets()[0].printedWidth;
    cardHeight = database->Targets()[0].printedHeight;
  }
  rt::CameraFrame Card(const std::string& name) const { return rt::LoadPictureFrame(kCards / (name + ".png")); }
  // The projected corners serve twice: the source draws the card into them, and the tests compare
  // the tracker's corners with them.
  rt::SyntheticCard Placed(const std::string& name, const rt::Pose3& pose) const {
    return {Card(name), rt::ProjectCardCorners(camera, pose, cardWidth, cardHeight)};
  }
};

}  // namespace

TEST_F(TrackerFixture, ACardHeldInViewIsDetectedOnceThenTrackedWithoutFlickerThenLost) {
  // Frames 0-9 show the photo, 10-69 a card held still (a hand's tremble of a few tenths of a
  // pixel), 70-109 the photo again. The frame loop runs as in a --fixed-dt game: the feed
  // advances with game time, the worker tracks each frame, results are published at the
  // start of the next frame.
  rt::SyntheticScene scene;
  scene.background = photo;
  scene.frameCount = 110;
  scene.fps = 30;
  // Loaded once here, because the function below runs for the frames the source draws.
  const rt::CameraFrame card = Card("ANIMAL_GAJAH_1");
  scene.cardsAt = [&](std::int64_t k) -> std::vector<rt::SyntheticCard> {
    if (k < 10 || k >= 70) return {};
    // Stays within 0.4 either way, so the spin moves by at most 0.08 degrees and x by at most
    // 0.00008. The sine makes the movement the same on every run.
    const double tremble = 0.4 * std::sin(double(k) * 1.7);
    rt::Pose3 pose = PoseAt(20, -10, 15 + tremble * 0.2, 0.01 + tremble * 0.0002, 0.0, 0.22);
    return {{card, rt::ProjectCardCorners(camera, pose, cardWidth, cardHeight)}};
  };
  rt::CameraFeed feed(rt::OpenSyntheticSource(scene), rt::FeedClock::Game);
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  struct Change {
    std::int64_t frame;
    rt::TargetStatus from, to;
  };
  std::vector<Change> changes;
  // Stamped on each change by the handler; -1 would show a change reported before the first
  // publish.
  std::int64_t publishedFrame = -1;
  const auto mainThread = std::this_thread::get_id();
  bool offMainThread = false;
  ASSERT_NE(tracker.RegisterStatusHandler("ANIMAL_GAJAH_1",
                                          [&](rt::TargetStatus from, rt::TargetStatus to) {
                                            // Or-ing keeps a single call from the wrong thread
                                            // visible to the check at the end.
                                            offMainThread |= std::this_thread::get_id() != mainThread;
                                            changes.push_back({publishedFrame, from, to});
                                          }),
            0);
  // Counts status changes of the cards that are not in the scene; one would be a false report.
  int otherChanges = 0;
  for (const auto& t : tracker.Database().Targets()) {
    if (t.name != "ANIMAL_GAJAH_1")
      tracker.RegisterStatusHandler(t.name, [&](rt::TargetStatus, rt::TargetStatus) { ++otherChanges; });
  }
  tracker.StartWorker();
  feed.Start();
  for (int frame = 0; frame < 110; ++frame) {
    // At 30 fps each step of 1/30 s moves the feed on by exactly one frame, which the index check
    // below relies on.
    feed.Advance(frame / 30.0);
    const rt::CameraFrame f = feed.Newest();
    ASSERT_EQ(f.index, frame);
    tracker.Submit(f);
    // Without this wait the worker might still be busy, and publishing could deliver an older
    // frame's result, so the frame numbers checked below would vary from run to run.
    ASSERT_TRUE(tracker.WaitForFrame(f.index, 60));
    // Set before publishing, because the handlers run inside PublishResults and read it.
    publishedFrame = f.index;
    tracker.PublishResults();
    EXPECT_EQ(tracker.Snapshot().frameIndex, frame);
  }
  tracker.StopWorker();

  // Exactly three changes over 60 frames with the card in view and 50 without; a single flicker
  // would add at least two more.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].frame, 10);
  EXPECT_EQ(changes[0].from, rt::TargetStatus::NoPose);
  EXPECT_EQ(changes[0].to, rt::TargetStatus::Detected);
  EXPECT_EQ(changes[1].frame, 11);
  EXPECT_EQ(changes[1].to, rt::TargetStatus::Tracked);
  EXPECT_EQ(changes[2].from, rt::TargetStatus::Tracked);
  EXPECT_EQ(changes[2].to, rt::TargetStatus::NoPose);
  // Lost after the grace time (0.35 s, about 11 frames) without sight of it.
  EXPECT_GE(changes[2].frame, 70);
  // The last sight is frame 69, and 0.35 s at 30 fps is 10.5 frames, which puts the loss near
  // frame 80. The bound leaves a few frames to spare.
  EXPECT_LE(changes[2].frame, 84);
  EXPECT_EQ(otherChanges, 0);
  EXPECT_FALSE(offMainThread);
}

// Runs without feed or worker: frames are read straight from the source, and ProcessFrame returns
// its result on the calling thread.
TEST_F(TrackerFixture, TwoCardsAtOnceAreBothFoundWithTheirCorners) {
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  // The centres lie 0.09 apart so the cards stay side by side. Their tilts differ in axis, and the
  // second is turned by 200 degrees, nearly upside down.
  const rt::SyntheticCard left = Placed("FLAVOR_KEJU_1", PoseAt(0, 25, -20, -0.045, 0.0, 0.25));
  const rt::SyntheticCard right = Placed("PEMO", PoseAt(-30, 0, 200, 0.045, 0.01, 0.26));
  rt::SyntheticScene scene;
  scene.background = photo;
  scene.frameCount = 3;
  scene.cardsAt = [&](std::int64_t) { return std::vector<rt::SyntheticCard>{left, right}; };
  auto source = rt::OpenSyntheticSource(scene);
  rt::TrackerSnapshot s;
  for (int k = 0; k < 3; ++k) {
    rt::CameraFrame f;
    ASSERT_EQ(source->Read(f), rt::ReadStatus::Frame);
    // Only the last snapshot is kept. By the third frame both cards have passed from Detected to
    // Tracked.
    s = tracker.ProcessFrame(f);
  }
  int found = 0;
  for (const auto& t : s.targets) {
    if (!rt::IsFound(t.status)) continue;
    ++found;
    SCOPED_TRACE(t.name);
    // Any other name among the found targets is a false report.
    ASSERT_TRUE(t.name == "FLAVOR_KEJU_1" || t.name == "PEMO");
    EXPECT_EQ(t.status, rt::TargetStatus::Tracked);
    EXPECT_LT(CornerError(t.corners, t.name == "PEMO" ? right.corners : left.corners), 2.0);
  }
  EXPECT_EQ(found, 2);
}

TEST_F(TrackerFixture, PoseOfASyntheticCardMatchesTheKnownPose) {
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  struct Case {
    double tiltX, tiltY, spin, x, y, z;
  };
  // From a card facing the camera squarely to tilts of 50 degrees, with spins up to 250 degrees
  // and distances from 0.18 to 0.3.
  const Case cases[] = {{0, 0, 0, 0, 0, 0.2}, {35, 0, 30, 0.02, -0.01, 0.25}, {-20, 40, 250, -0.03, 0.02, 0.3},
                        {50, 10, 90, 0.0, 0.0, 0.18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tilt " << c.tiltX << "," << c.tiltY << " at z " << c.z);
    const rt::Pose3 truth = PoseAt(c.tiltX, c.tiltY, c.spin, c.x, c.y, c.z);
    const rt::SyntheticCard card = Placed("ANIMAL_IKAN_1", truth);
    rt::SyntheticScene scene;
    scene.background = photo;
    scene.cardsAt = [&](std::int64_t) { return std::vector<rt::SyntheticCard>{card}; };
    rt::CameraFrame f;
    ASSERT_EQ(rt::OpenSyntheticSource(scene)->Read(f), rt::ReadStatus::Frame);
    // Forgets the card of the previous case. Otherwise tracking could carry on from the old pose,
    // and the status would not be Detected, the first sight that this test measures.
    tracker.Reset();
    const rt::TrackerSnapshot s = tracker.ProcessFrame(f);
    const rt::TargetResult* r = s.Find("ANIMAL_IKAN_1");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->status, rt::TargetStatus::Detected);
    EXPECT_LT(CornerError(r->corners, card.corners), 1.5);
    const auto& t = r->pose.translation;
    const double distance = std::hypot(t[0] - c.x, t[1] - c.y, t[2] - c.z);
    // The allowance grows with distance: 0.004 at z 0.2, 0.006 at z 0.3.
    EXPECT_LT(distance, 0.02 * c.z);  // 2% of the distance
    EXPECT_LT(RotationErrorDegrees(r->pose, truth), 2.0);
  }
}

TEST_F(TrackerFixture, BrokenFramesChangeNothingAndPlainPhotosReportNoCard) {
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  // Claims 640x480 but holds 10 bytes, where three bytes per pixel call for 921600. A tracker that
  // trusted the size would read far past the end.
  rt::CameraFrame shortFrame;
  shortFrame.width = 640;
  shortFrame.height = 480;
  shortFrame.pixels = std::make_shared<std::vector<std::uint8_t>>(10, std::uint8_t{7});
  rt::CameraFrame tiny = rt::MakeCameraFrame(3, 2);
  rt::CameraFrame noise = rt::MakeCameraFrame(640, 480, 0, 1);
  {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(640 * 480 * 3);
    // A fixed seed gives the same noise on every run. The state wraps at 32 bits, and the top byte
    // is taken because the low bits of such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (auto& b : *bytes) b = std::uint8_t((state = state * 1664525u + 1013904223u) >> 24);
    noise.pixels = bytes;
  }
  // The last frame's index, which the published snapshot must show at the end.
  photo.index = 2;
  for (const rt::CameraFrame* f : {&shortFrame, &tiny, &noise, &photo}) {
    const rt::TrackerSnapshot s = tracker.ProcessFrame(*f);
    for (const auto& t : s.targets) EXPECT_EQ(t.status, rt::TargetStatus::NoPose) << t.name;
  }
  // ProcessFrame hands back its own result but leaves the published snapshot alone; that moves
  // only with PublishResults.
  EXPECT_EQ(tracker.Snapshot().frameIndex, -1);  // nothing published yet
  tracker.PublishResults();
  EXPECT_EQ(tracker.Snapshot().frameIndex, 2);
}

TEST_F(TrackerFixture, DisablingReportsEveryFoundCardLostAndIgnoresFrames) {
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  std::vector<std::pair<rt::TargetStatus, rt::TargetStatus>> changes;
  tracker.RegisterStatusHandler("BISKUIT", [&](rt::TargetStatus a, rt::TargetStatus b) { changes.emplace_back(a, b); });
  const rt::SyntheticCard card = Placed("BISKUIT", PoseAt(10, 10, 0, 0, 0, 0.2));
  rt::SyntheticScene scene;
  scene.background = photo;
  // Enough for the five reads below: three before disabling, one while disabled and one after.
  scene.frameCount = 10;
  scene.cardsAt = [&](std::int64_t) { return std::vector<rt::SyntheticCard>{card}; };
  auto source = rt::OpenSyntheticSource(scene);
  rt::CameraFrame f;
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(source->Read(f), rt::ReadStatus::Frame);
    tracker.ProcessFrame(f);
  }
  tracker.SetEnabled(false);
  // The card is still in view here, so a tracker that kept working while disabled would find it
  // again.
  ASSERT_EQ(source->Read(f), rt::ReadStatus::Frame);
  tracker.ProcessFrame(f);
  tracker.PublishResults();
  using S = rt::TargetStatus;
  // All three changes come from one publish after several frames. They must arrive one by one and
  // in order; merged into a net change, NoPose to NoPose, they would vanish.
  const std::vector<std::pair<S, S>> expected = {{S::NoPose, S::Detected}, {S::Detected, S::Tracked}, {S::Tracked, S::NoPose}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(tracker.Snapshot().Find("BISKUIT")->status, S::NoPose);
  tracker.SetEnabled(true);
  ASSERT_EQ(source->Read(f), rt::ReadStatus::Frame);
  tracker.ProcessFrame(f);
  tracker.PublishResults();
  EXPECT_EQ(changes.size(), 4u);  // found again
}

TEST_F(TrackerFixture, StartedAndPausedCallbacks) {
  rt::ImageTargetTracker tracker(std::move(*database), camera);
  int startedEarly = 0, startedLate = 0;
  std::vector<bool> pauses;
  tracker.RegisterStartedCallback([&] { ++startedEarly; });
  tracker.RegisterPausedCallback([&](bool paused) { pauses.push_back(paused); });
  EXPECT_FALSE(tracker.Started());
  tracker.Start();
  // A second Start must not call the callbacks again.
  tracker.Start();
  tracker.RegisterStartedCallback([&] { ++startedLate; });  // already started: called at once
  tracker.SetPaused(true);
  // Repeating the current state is not reported, so three calls give only true and false.
  tracker.SetPaused(true);
  tracker.SetPaused(false);
  EXPECT_EQ(startedEarly, 1);
  EXPECT_EQ(startedLate, 1);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  // Zero is the answer for a name the database does not hold; a registered handler gets a nonzero
  // value.
  EXPECT_EQ(tracker.RegisterStatusHandler("NO_SUCH_CARD", [](rt::TargetStatus, rt::TargetStatus) {}), 0);
}

TEST(TargetDatabase, BrokenEntriesAreSkippedAndBrokenListsRefused) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("glintmask-targets-" + std::to_string(getpid()));
  fs::create_directories(dir / "cards");
  fs::copy_file(kCards / "ANIMAL_BEBEK_1.png", dir / "cards" / "good.png", fs::copy_options::overwrite_existing);
  {
    // A PNG cut short, as a failed download leaves it.
    std::ifstream in(kCards / "PEMO.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before Load reads it. The same goes for the files written below.
    std::ofstream(dir / "cards" / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 5);
  }
  std::ofstream(dir / "cards" / "plain.png", std::ios::binary);  // empty file
  // Only the first of seven entries is usable. The others fail one by one: picture cut short,
  // empty file, missing file, path leaving the folder, no width, and a name already taken.
  std::ofstream(dir / "targets.json") << R"({"targets": [
      {"name": "ANIMAL_BEBEK_1", "file": "cards/good.png", "width": 0.063},
      {"name": "PEMO", "file": "cards/cut.png", "width": 0.063},
      {"name": "BISKUIT", "file": "cards/plain.png", "width": 0.063},
      {"name": "FLAVOR_ASIN_1", "file": "cards/missing.png", "width": 0.063},
      {"name": "FLAVOR_SUSU_1", "file": "../outside.png", "width": 0.063},
      {"name": "FLAVOR_KEJU_1", "file": "cards/good.png"},
      {"name": "ANIMAL_BEBEK_1", "file": "cards/good.png", "width": 0.063}
  ]})";
  // Makes sure the message looked for below comes from this load.
  rt::Log::Clear();
  std::string error;
  std::vector<std::string> warnings;
  auto db = rt::TargetDatabase::Load(dir, &error, &warnings);
  ASSERT_TRUE(db) << error;
  ASSERT_EQ(db->Size(), 1u);
  EXPECT_EQ(db->Targets()[0].name, "ANIMAL_BEBEK_1");
  // The list gives only the width; the height follows from the picture's proportions, so 0.063
  // wide gives about 0.088.
  EXPECT_NEAR(db->Targets()[0].printedHeight, 0.088, 1e-3);
  EXPECT_EQ(warnings.size(), 6u);
  EXPECT_TRUE(rt::Log::Contains("outside the database folder"));

  // JSON that breaks off, an array where an object is expected, and a valid list without targets.
  // Unlike a bad entry, each refuses the whole load.
  for (const char* text : {"{\"targets\": [", "[1, 2]", "{\"targets\": []}"}) {
    std::ofstream(dir / "targets.json", std::ios::trunc) << text;
    EXPECT_FALSE(rt::TargetDatabase::Load(dir, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(rt::TargetDatabase::Load(dir / "nowhere", &error));
  fs::remove_all(dir);
}
