// Camera sources and the capture feed: folders and videos play in order and end cleanly,
// a missing device or file is reported (never a crash), focus answers follow the source,
// and on the game clock a file advances frame k at k / fps seconds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/capture/CameraFeed.h"
#include "platform/capture/CameraSource.h"
#include "platform/runtime/Log.h"

namespace fs = std::filesystem;

namespace {

// Comes from an optional system package, so tests have to check that it exists and skip or leave
// out the video part when it does not.
const fs::path kSampleVideo = "/usr/share/doc/opencv-doc/examples/data/Megamind.avi";

// A frame filled with one colour (BGR).
rt::CameraFrame Solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  // Three bytes per pixel with no padding between rows, the layout the pixel offsets in the tests
  // below rely on.
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(w) * std::size_t(h) * 3);
  for (std::size_t i = 0; i < pixels->size(); i += 3) (*pixels)[i] = b, (*pixels)[i + 1] = g, (*pixels)[i + 2] = r;
  rt::CameraFrame f;
  f.width = w;
  f.height = h;
  f.pixels = pixels;
  return f;
}

// Owns a fresh directory for one test and deletes it with its contents on destruction. The process
// id keeps test processes running at the same time apart, and the random number separates several
// directories within one process. Declare it before a source that reads from it, so the source is
// destroyed first.
struct TempDir {
  fs::path path;
  TempDir() : path(fs::temp_directory_path() / ("glintmask-capture-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(std::rand()))) {
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Three pictures named out of order on disk, one broken file among them, one of another size.
struct PictureFolder : TempDir {
  // The base class has already created the directory when this runs. EXPECT is used because the
  // ASSERT macros return from the function, which a constructor does not allow.
  PictureFolder() {
    EXPECT_TRUE(rt::SavePictureFrame(Solid(64, 48, 255, 0, 0), path / "c.png"));
    EXPECT_TRUE(rt::SavePictureFrame(Solid(64, 48, 0, 255, 0), path / "a.png"));
    EXPECT_TRUE(rt::SavePictureFrame(Solid(32, 24, 0, 0, 255), path / "d.jpg"));
    std::ofstream(path / "b.png") << "not a picture";
    std::ofstream(path / "notes.txt") << "ignored";
  }
};

}  // namespace

TEST(PictureFolderSource, PlaysPicturesInNameOrderSkippingBrokenOnesThenEnds) {
  rt::Log::Clear();
  PictureFolder folder;
  auto source = rt::OpenPictureFolder(folder.path, 10);
  ASSERT_TRUE(source->IsOpen()) << source->Error();
  EXPECT_EQ(source->Width(), 64);
  EXPECT_EQ(source->Height(), 48);
  // The broken b.png counts, as it is recognised by name before anything is decoded; notes.txt
  // does not.
  EXPECT_EQ(source->FrameCount(), 4);

  struct Expected {
    std::int64_t index;
    std::uint8_t b, g, r;
  };
  // a.png (green), b.png (broken, skipped), c.png (blue), d.jpg (red, scaled to 64x48).
  const Expected expected[] = {{0, 0, 255, 0}, {2, 255, 0, 0}, {3, 0, 0, 255}};
  for (const auto& e : expected) {
    rt::CameraFrame f;
    ASSERT_EQ(source->Read(f), rt::ReadStatus::Frame);
    EXPECT_EQ(f.index, e.index);
    // A skipped picture keeps its place in time: c.png has index 2 and is stamped 2 / 10 = 0.2 s,
    // not 0.1 s.
    EXPECT_DOUBLE_EQ(f.timestamp, double(e.index) / 10);
    ASSERT_EQ(f.width, 64);
    ASSERT_EQ(f.height, 48);
    // The centre pixel, row 24 and column 32, at 3 bytes each. The tolerance of 3 per channel is
    // there for d.jpg, since JPEG does not keep colours exactly.
    const std::uint8_t* p = f.Data() + (24 * 64 + 32) * 3;
    EXPECT_NEAR(p[0], e.b, 3);
    EXPECT_NEAR(p[1], e.g, 3);
    EXPECT_NEAR(p[2], e.r, 3);
  }
  rt::CameraFrame f;
  EXPECT_EQ(source->Read(f), rt::ReadStatus::Ended);
  // Reading past the end is repeatable: it neither starts over nor turns into a failure.
  EXPECT_EQ(source->Read(f), rt::ReadStatus::Ended);
  EXPECT_TRUE(rt::Log::Contains("b.png"));
}

TEST(VideoFileSource, PlaysTheSampleVideoInOrderToItsEnd) {
  if (!fs::exists(kSampleVideo)) GTEST_SKIP() << "opencv-doc's sample video is not installed";
  auto first = rt::OpenVideoFile(kSampleVideo);
  auto second = rt::OpenVideoFile(kSampleVideo);
  ASSERT_TRUE(first->IsOpen()) << first->Error();
  EXPECT_GT(first->Fps(), 0);
  std::int64_t count = 0;
  std::vector<std::uint8_t> previous;
  int changed = 0;
  for (;;) {
    rt::CameraFrame a, b;
    const rt::ReadStatus sa = first->Read(a);
    const rt::ReadStatus sb = second->Read(b);
    // Both readers must also end at the same moment, otherwise the comparison of pixels below
    // would have nothing to compare.
    ASSERT_EQ(sa, sb);
    if (sa != rt::ReadStatus::Frame) {
      EXPECT_EQ(sa, rt::ReadStatus::Ended);
      break;
    }
    EXPECT_EQ(a.index, count);
    EXPECT_DOUBLE_EQ(a.timestamp, double(count) / first->Fps());
    // Two readers see the same frames: decoding is repeatable frame for frame.
    ASSERT_EQ(*a.pixels, *b.pixels) << "frame " << count;
    // Counts frames that differ from the one before. Without it, a reader that returned its first
    // picture again and again would pass the other checks.
    if (!previous.empty() && previous != *a.pixels) ++changed;
    previous = *a.pixels;
    ++count;
  }
  EXPECT_GT(count, 100);
  EXPECT_GT(changed, count / 2);  // a moving picture, not one frame repeated
  // A container may give no frame count, or one that differs slightly from what can be decoded,
  // hence the guard and the tolerance of 2.
  if (first->FrameCount() > 0) {
    EXPECT_NEAR(double(count), double(first->FrameCount()), 2);
  }
}

TEST(CameraSources, MissingDevicesAndFilesAreReportedNotThrown) {
  TempDir empty;
  struct Case {
    const char* what;
    std::unique_ptr<rt::CameraSource> source;
    const char* errorMentions;
  };
  Case cases[] = {
      {"webcam", rt::OpenWebcam(63), "webcam 63"},
      {"video", rt::OpenVideoFile(empty.path / "missing.avi"), "missing.avi"},
      {"folder", rt::OpenPictureFolder(empty.path / "nowhere"), "nowhere"},
      {"empty folder", rt::OpenPictureFolder(empty.path), "no readable picture"},
      {"by name", rt::OpenCameraSource((empty.path / "clip.mp4").string()), "clip.mp4"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.source->IsOpen());
    EXPECT_NE(c.source->Error().find(c.errorMentions), std::string::npos) << c.source->Error();
    rt::CameraFrame f;
    // A source that never opened answers Failed, not Ended, so a caller can tell a missing device
    // from a finished film.
    EXPECT_EQ(c.source->Read(f), rt::ReadStatus::Failed);
    // Cleared after the source was opened and read, so the log line checked at the end has to come
    // from the feed.
    rt::Log::Clear();
    // The feed takes the source over and c.source is null from here on, so the checks on the
    // source itself come first.
    rt::CameraFeed feed(std::move(c.source), rt::FeedClock::Wall);
    std::atomic<int> reported{0};
    // Adds 1 for Failed and 0 for another state. The handler is set before Start because the
    // failure is reported during that call; the count is read right after it without waiting.
    feed.SetEndHandler([&](rt::FeedState s, const std::string&) { reported += s == rt::FeedState::Failed; });
    feed.Start();
    EXPECT_EQ(feed.State(), rt::FeedState::Failed);
    EXPECT_EQ(reported.load(), 1);
    EXPECT_TRUE(feed.Newest().Empty());
    EXPECT_TRUE(rt::Log::Contains(c.errorMentions));
  }
}

TEST(CameraSources, FilesAndFoldersAnswerFocusLikeAFixedFocusCamera) {
  PictureFolder folder;
  rt::SyntheticScene scene;
  scene.background = Solid(32, 32, 1, 2, 3);
  std::vector<std::unique_ptr<rt::CameraSource>> sources;
  sources.push_back(rt::OpenPictureFolder(folder.path));
  sources.push_back(rt::OpenSyntheticSource(scene));
  if (fs::exists(kSampleVideo)) sources.push_back(rt::OpenVideoFile(kSampleVideo));
  // TriggerAuto is accepted although the focus cannot move, while the modes that would need a
  // moving lens are refused.
  const std::pair<rt::FocusMode, bool> answers[] = {{rt::FocusMode::ContinuousAuto, false},
                                                    {rt::FocusMode::TriggerAuto, true},
                                                    {rt::FocusMode::Fixed, true},
                                                    {rt::FocusMode::Macro, false}};
  for (auto& s : sources) {
    for (const auto& [mode, accepted] : answers) {
      EXPECT_EQ(s->SetFocusMode(mode), accepted) << s->Describe() << ": " << rt::FocusModeName(mode);
    }
    // Fixed was the last mode accepted, and the refused Macro after it must not have replaced it.
    EXPECT_EQ(s->CurrentFocusMode(), rt::FocusMode::Fixed);
  }
  // A source that did not open accepts nothing.
  EXPECT_FALSE(rt::OpenWebcam(63)->SetFocusMode(rt::FocusMode::Fixed));
}

TEST(CameraFeed, GameClockAdvancesFrameKAtKOverFps) {
  PictureFolder folder;
  rt::CameraFeed feed(rt::OpenPictureFolder(folder.path, 4), rt::FeedClock::Game);
  feed.Start();
  ASSERT_EQ(feed.State(), rt::FeedState::Running);
  EXPECT_TRUE(feed.Newest().Empty());  // nothing is read before the first advance
  struct Step {
    double t;
    std::int64_t index;
  };
  // 4 fps: frame k is due at k / 4 s. File 1 is broken, so reading up to it lands on frame 2,
  // the next readable one.
  const Step steps[] = {{0.0, 0}, {0.2, 0}, {0.25, 2}, {0.5, 2}, {0.74, 2}, {0.75, 3}};
  // The due frame is the whole part of t * 4: 0.2 s gives 0, 0.74 s gives 2.96 and so still 2, and
  // 0.75 s gives 3. At 0.5 s frame 2 is due but was already reached at 0.25 s, so the feed must
  // not read ahead.
  for (const auto& s : steps) {
    feed.Advance(s.t);
    EXPECT_EQ(feed.Newest().index, s.index) << "t=" << s.t;
  }
  // Frame 20 would be due, far past the four files. The end is found within Advance, so the state
  // can be checked without waiting.
  feed.Advance(5);
  EXPECT_EQ(feed.State(), rt::FeedState::Ended);
  EXPECT_EQ(feed.Newest().index, 3);  // the last frame stays readable
}

TEST(CameraFeed, WallClockCapturesOffTheMainThreadAndReportsTheEnd) {
  PictureFolder folder;
  rt::CameraFeed feed(rt::OpenPictureFolder(folder.path, 200), rt::FeedClock::Wall);
  std::atomic<bool> ended{false};
  std::thread::id endThread;
  feed.SetEndHandler([&](rt::FeedState s, const std::string&) {
    // The thread id is stored before the atomic flag, and the test reads it only after seeing the
    // flag. In the other order the test could read the id while it is being written.
    endThread = std::this_thread::get_id();
    ended = s == rt::FeedState::Ended;
  });
  feed.Start();
  const auto start = std::chrono::steady_clock::now();
  // The 20 second limit turns a feed that never reports its end into a failed test instead of a
  // hanging one.
  while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    (void)feed.Newest();  // never waits
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(ended);
  EXPECT_NE(endThread, std::this_thread::get_id());
  // Three readable pictures were captured while the last index is 3, because the count leaves out
  // b.png and the index does not.
  EXPECT_EQ(feed.FramesCaptured(), 3u);
  EXPECT_EQ(feed.Newest().index, 3);
  // Stopping a feed that has already ended must keep the state Ended and not overwrite it with
  // Stopped.
  feed.Stop();
  EXPECT_EQ(feed.State(), rt::FeedState::Ended);
}

namespace {
// A webcam stand-in that counts how often it lets its device go and opens it again.
class ReleasingWebcam : public rt::CameraSource {
 public:
  // Atomic because the capture thread reads the source while the test thread looks at the counters
  // and changes canReopen.
  std::atomic<int> suspends{0}, resumes{0};
  std::atomic<bool> open{true}, canReopen{true};
  rt::SourceKind Kind() const override { return rt::SourceKind::Webcam; }
  std::string Describe() const override { return "releasing webcam"; }
  bool IsOpen() const override { return open; }
  std::string Error() const override { return open ? "" : "device busy"; }
  int Width() const override { return 4; }
  int Height() const override { return 2; }
  double Fps() const override { return 200; }
  rt::ReadStatus Read(rt::CameraFrame& out) override {
    if (!open) return rt::ReadStatus::Failed;
    // Paces frames at 5 ms, matching the 200 fps reported above, as a real device would block
    // until its next picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    out = Solid(4, 2, 1, 2, 3);
    // The index runs on across Suspend and Resume, since neither resets next_.
    out.index = next_++;
    return rt::ReadStatus::Frame;
  }
  bool SetFocusMode(rt::FocusMode) override { return false; }
  rt::FocusMode CurrentFocusMode() const override { return rt::FocusMode::Fixed; }
  void Suspend() override {
    ++suspends;
    open = false;
  }
  bool Resume() override {
    ++resumes;
    // With canReopen false the source stays closed, and Error() then gives "device busy" as the
    // reason.
    open = bool(canReopen);
    return open;
  }

 private:
  std::int64_t next_ = 0;
};

// Waits until `more` frames have been captured beyond the count at the time of the call, so it can
// be used again after a restart. Returns false if they do not arrive within 20 seconds.
bool WaitForFrames(const rt::CameraFeed& feed, std::uint64_t more) {
  const std::uint64_t target = feed.FramesCaptured() + more;
  const auto start = std::chrono::steady_clock::now();
  while (feed.FramesCaptured() < target && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return feed.FramesCaptured() >= target;
}
}  // namespace

TEST(CameraFeed, AStoppedWebcamLetsItsDeviceGoAndTakesItAgainOnTheNextStart) {
  auto owned = std::make_unique<ReleasingWebcam>();
  // The feed owns the source after the move below, so this reference is valid for as long as the
  // feed lives.
  ReleasingWebcam& cam = *owned;
  rt::CameraFeed feed(std::move(owned), rt::FeedClock::Game);  // webcams run on the wall clock anyway
  feed.Start();
  // Nobody calls Advance in this test, so frames arriving here show that the feed captures on its
  // own despite being given the game clock.
  ASSERT_TRUE(WaitForFrames(feed, 2));
  feed.Stop();
  EXPECT_EQ(feed.State(), rt::FeedState::Stopped);
  EXPECT_EQ(cam.suspends, 1);
  EXPECT_FALSE(cam.IsOpen()) << "another service can open the device now";
  EXPECT_FALSE(feed.Newest().Empty()) << "the last frame stays";
  feed.Stop();
  EXPECT_EQ(cam.suspends, 1) << "a feed already stopped has nothing to let go";

  feed.Start();
  // Exactly one resume after two starts: the first found the device already open and had no need
  // to reopen it.
  EXPECT_EQ(cam.resumes, 1);
  EXPECT_EQ(feed.State(), rt::FeedState::Running);
  EXPECT_TRUE(WaitForFrames(feed, 2));
  feed.Stop();

  // The device taken by someone else meanwhile: the start fails and says why.
  cam.canReopen = false;
  feed.Start();
  EXPECT_EQ(feed.State(), rt::FeedState::Failed);
  EXPECT_EQ(feed.Error(), "device busy");
}

TEST(CameraIntrinsics, CalibrationFilesAndFieldOfView) {
  const auto fov = rt::CameraIntrinsics::FromFieldOfView(640, 480, 60);
  EXPECT_NEAR(fov.HorizontalFovDegrees(), 60, 1e-9);
  // Half the width over the tangent of half the angle: 320 / tan(30°) is about 554.3 pixels.
  EXPECT_NEAR(fov.fx, 320 / std::tan(30 * 3.14159265358979 / 180), 1e-6);
  // Scaling to half the size halves fx to about 277.1 along with the width, so the angle stays at
  // 60 degrees.
  const auto half = fov.ScaledTo(320, 240);
  EXPECT_NEAR(half.HorizontalFovDegrees(), 60, 1e-9);

  // OpenCV's own sample calibration (a 640x480 camera).
  const fs::path sample = "/usr/share/doc/opencv-doc/examples/data/left_intrinsics.yml";
  if (fs::exists(sample)) {
    std::string error;
    const auto k = rt::CameraIntrinsics::LoadCalibration(sample, &error);
    ASSERT_TRUE(k) << error;
    EXPECT_GT(k->fx, 100);
    // The optical centre of a 640 pixel wide image should lie near 320; the limits allow 120
    // pixels to either side.
    EXPECT_GT(k->cx, 200);
    EXPECT_LT(k->cx, 440);
  }
  TempDir dir;
  // Readable YAML without the needed matrix, so the error must name the missing key rather than
  // report an unreadable file.
  std::ofstream(dir.path / "bad.yml") << "%YAML:1.0\nsomething: 3\n";
  std::string error;
  EXPECT_FALSE(rt::CameraIntrinsics::LoadCalibration(dir.path / "bad.yml", &error));
  EXPECT_NE(error.find("camera_matrix"), std::string::npos);
  EXPECT_FALSE(rt::CameraIntrinsics::LoadCalibration(dir.path / "none.yml", &error));
}
