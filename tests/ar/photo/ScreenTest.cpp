// The booth's screen: photo, approval, save, share, discard, tips, camera switch and back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "BoothFixture.h"
#include "ar/photo/ScreenManager.h"
#include "ar/photo/ScreenshotValidation.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/image/ImageCodec.h"
#include "platform/render/FrameCapture.h"
#include "platform/share/ShareService.h"
#include "platform/ui_panels/Panels.h"
#include "shell/SceneController.h"

namespace {

namespace fs = std::filesystem;
// Runs during static initialisation, so the variable is in place before a test opens a window. The
// last argument of 0 keeps a driver already set in the environment; setenv returns 0 in that case
// too, so the constant is true either way.
const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

// Builds a path and creates nothing. The process id keeps parallel runs apart and the test name
// keeps the tests of one run apart. Call it while a test is running: current_test_info() is null
// outside one.
fs::path TempDir() {
  return fs::temp_directory_path() / ("glintmask-booth-" + std::to_string(getpid()) + "-" +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class BoothScreenTest : public ::testing::Test, public BoothFixture {
 protected:
  void SetUp() override {
    Open();
    screen = scene->FindComponent<ScreenManager>();
    ASSERT_TRUE(screen);
  }
  ScreenManager* screen = nullptr;
};

TEST_F(BoothScreenTest, SwitchingCameraGoesToTheBackCameraAndTwiceBackToTheFrontAt640x480) {
  auto& faces = rt::FaceTrackerService::Get();
  // The counter is read before the tap and compared as a difference, so requests made while the
  // booth was opening do not matter.
  const int before = faces.LastCameraRequest().calls;
  Tap("Switch_Camera_Button");
  rt::FaceCameraRequest r = faces.LastCameraRequest();
  EXPECT_EQ(r.calls, before + 1);
  EXPECT_FALSE(r.front);
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  EXPECT_EQ(r.fps, 60);
  EXPECT_FALSE(screen->frontal);
  Tap("Switch_Camera_Button");
  // The record is fetched again because r is a copy from the first tap. The two cameras have their
  // own formats: 1280 x 720 at 60 for the back one, 640 x 480 at 30 for the front one.
  r = faces.LastCameraRequest();
  EXPECT_TRUE(r.front);
  EXPECT_EQ(r.width, 640);
  EXPECT_EQ(r.height, 480);
  EXPECT_EQ(r.fps, 30);
  EXPECT_TRUE(screen->frontal);
}

// Follows the tips through one long session, so the order of the steps matters: closing the
// tutorial shows them, a capture hides them, and neither waiting a second nor discarding the photo
// brings them back. Closing the tutorial again does.
TEST_F(BoothScreenTest, AfterACaptureTheTipsStayHiddenUntilTheTutorialIsClosedAgain) {
  screen->OpenStickerTutorial();
  driver.RunFor(0.5);
  Tap("Tutorial_Close");
  driver.RunFor(0.5);
  ASSERT_TRUE(screen->_stickerTips->activeSelf()) << "closing the tutorial shows the tips";
  auto* controls = rt::PanelService::Get().Find({"Photo", "Controls"});
  ASSERT_TRUE(controls);
  Tap("Photo_Button");
  // Two frames are enough for the capture to hide the controls, take its picture and show them
  // again.
  driver.Step(2);
  EXPECT_FALSE(screen->_stickerTips->activeSelf()) << "the capture hid the tips";
  EXPECT_TRUE(controls->IsVisible()) << "the controls are back after the capture";
  driver.RunFor(1);
  EXPECT_FALSE(screen->_stickerTips->activeSelf());
  Tap("Discard_Button");  // the photo, drawn in memory, waits for approval
  EXPECT_FALSE(screen->_stickerTips->activeSelf());
  screen->OpenStickerTutorial();
  driver.RunFor(0.5);
  // Called directly instead of through the button, and checked with no frame in between: the tips
  // must be active as soon as the call returns.
  screen->CloseStickerTutorial();
  EXPECT_TRUE(screen->_stickerTips->activeSelf());
  // A second press on a balloon closes them too.
  ViewBalloon* b = Place("Susu");
  ASSERT_TRUE(b);
  // Placing a balloon announces it once, and that first announcement must leave the tips open.
  EXPECT_TRUE(screen->_stickerTips->activeSelf());
  TapAt(OnPicture(*b));
  EXPECT_FALSE(screen->_stickerTips->activeSelf());
}

// The strip's visibility is read after half a second of running, when the change made by the
// button has taken effect. The tutorial is closed between the two presses.
TEST_F(BoothScreenTest, TheStickerButtonTogglesTheStrip) {
  auto* strip = screen->_stickerOptions.get();
  ASSERT_TRUE(strip);
  EXPECT_FALSE(strip->IsVisible());
  Tap("Sticker_Button");
  driver.RunFor(0.5);
  EXPECT_TRUE(strip->IsVisible());
  Tap("Tutorial_Close");
  driver.RunFor(0.5);
  Tap("Sticker_Button");
  driver.RunFor(0.5);
  EXPECT_FALSE(strip->IsVisible());
}

// Uses a local fixture instead of BoothScreenTest, whose SetUp would open the booth before the
// test could choose a camera.
TEST(BoothBack, BackShutsTheFaceTrackerDownAndLoadsTheScanScene) {
  // A camera that runs: a folder with one picture.
  const fs::path dir = TempDir();
  fs::create_directories(dir / "camera");
  // Writes five identical 48 x 64 pictures, 0001.png to 0005.png. Each has 48 * 64 * 4 = 12288
  // bytes of value 128. The fixed "000" prefix gives four-digit names as long as i has one digit.
  for (int i = 1; i <= 5; ++i) {
    rt::Texture t;
    t.width = 48;
    t.height = 64;
    t.pixels.assign(std::size_t(48) * 64 * 4, 128);
    const std::string png = rt::EncodePng(t);
    std::FILE* f = std::fopen((dir / "camera" / ("000" + std::to_string(i) + ".png")).c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
  BoothFixture booth;
  // Has to come before Open(), so that the booth starts on the folder camera instead of a real
  // one.
  rt::FaceTrackerService::Install(booth.engine).SetCameraChoice({(dir / "camera").string(), true, 30});
  booth.Open();
  auto& faces = rt::FaceTrackerService::Get();
  // Without a picture here, the check for width 0 after the Back button would pass even if nothing
  // had been shut down.
  ASSERT_GT(faces.PictureWidth(), 0) << "the booth's camera shows its picture";
  booth.Tap("Back_Button");
  EXPECT_EQ(faces.PictureWidth(), 0) << "the tracker is shut down before the scene changes";
  // Both conditions are needed: the scan scene has to be there and the photo scene has to be gone.
  // The wait gives up after 20 and fails the test.
  ASSERT_TRUE(booth.driver.RunUntil([&] {
    return booth.engine.scenes().GetSceneByName("02-AR-Scan") && !booth.engine.scenes().GetSceneByName("03-AR-Photo");
  }, 20));
  fs::remove_all(dir);
}

// Drawn off screen: a real picture to approve, save and share.
class BoothPhotoTest : public ::testing::Test, public BoothFixture {
 protected:
  BoothPhotoTest() : BoothFixture(true) {}
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    dir = TempDir();
    fs::create_directories(dir / "bin");
    // Sends saved photos to the temporary folder, so a test run leaves nothing in the user's own
    // pictures and TearDown can remove them together with the folder.
    setenv("XDG_PICTURES_DIR", (dir / "pics").c_str(), 1);
    Open();
    validation = scene->FindComponent<ScreenshotValidation>();
    ASSERT_TRUE(validation);
  }
  void TearDown() override {
    unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(dir);
  }
  // Leaves the booth with a photo waiting for approval; the second of the two frames is part of
  // that, so callers can look at the overlay straight away.
  void TakePhoto() {
    Tap("Photo_Button");
    driver.Step(2);
  }
  fs::path dir;
  ScreenshotValidation* validation = nullptr;
};

TEST_F(BoothPhotoTest, APhotoIsShownForApprovalFittedToItsFrameThenSavedOrDiscarded) {
  EXPECT_FALSE(validation->approvalShown());
  TakePhoto();
  ASSERT_TRUE(validation->approvalShown());
  auto shot = validation->preview();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 450) << "the window's resolution";
  EXPECT_EQ(shot->height, 800);
  auto* preview = validation->_previewImage.get();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->texture.texture, shot);
  // The photo is scaled by its height: 960 / 800 = 1.2, which makes the 450 wide picture 540 wide
  // and keeps its proportions.
  EXPECT_NEAR(preview->transform().localScale().x, 960.0f / 800, 1e-4) << "fits the container's height";
  EXPECT_NEAR(preview->transform().localScale().z, 960.0f / 800, 1e-4);

  Tap("Discard_Button");
  EXPECT_FALSE(validation->approvalShown());
  EXPECT_FALSE(fs::exists(dir / "pics")) << "a discarded photo is written nowhere";

  validation->Capture();
  // No frame runs between the two calls, so the second finds the first still pending. The single
  // photo_saved trace and the single file below show that they became one photo.
  validation->Capture();  // asked twice before the capture: one photo
  driver.Step(2);
  Tap("Save_Button");
  EXPECT_FALSE(validation->approvalShown());
  ASSERT_EQ(TraceCount("photo_saved"), 1);
  int files = 0;
  for (auto& f : fs::directory_iterator(dir / "pics" / "glintmask")) {
    ++files;
    rt::CapturedFrame read;
    ASSERT_TRUE(rt::ReadPng(f.path().string(), read));
    EXPECT_EQ(read.width, 450);
    // shot is still the first, discarded photo, kept alive by this test's pointer. The saved one
    // is a later capture of the same unchanged screen, so its bytes have to match.
    EXPECT_EQ(read.rgba, shot->pixels);
  }
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(validation->_messageObject);
  EXPECT_TRUE(validation->_messageObject->activeSelf());
  EXPECT_NE(validation->_message->text.find(dir.string()), std::string::npos) << validation->_message->text;
  driver.RunFor(5);
  EXPECT_FALSE(validation->_messageObject->activeSelf()) << "the message goes after a few seconds";
}

TEST_F(BoothPhotoTest, SharingHandsThePhotoToTheOpenerOrSaysWhyNot) {
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH now holds one empty folder, so no opener is found, whatever the machine has installed.
  setenv("PATH", (dir / "bin").c_str(), 1);
  TakePhoto();
  Tap("Share_Button");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(TraceCount("photo_shared"), 0);
  EXPECT_TRUE(validation->_messageObject->activeSelf()) << "no opener: the player is told";
  EXPECT_NE(validation->_message->text.find("glintmask_"), std::string::npos) << "and where the photo is";
  EXPECT_TRUE(validation->approvalShown()) << "the overlay stays up after a share";

  // Stands in for the desktop's opener: a script that succeeds at once, made executable so that
  // the PATH lookup accepts it. The next share of the same photo then finds it.
  std::FILE* f = std::fopen((dir / "bin" / "xdg-open").c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("#!/bin/sh\nexit 0\n", f);
  std::fclose(f);
  fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
  Tap("Share_Button");
  // Put back before the assertions, because a failing ASSERT leaves the test at once and later
  // tests would inherit the changed PATH.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_EQ(calls.size(), 1u);
  // The command is the opener's full path followed by one argument, the saved photo.
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_EQ(calls[0][0], (dir / "bin" / "xdg-open").string());
  EXPECT_EQ(fs::path(calls[0][1]).parent_path(), dir / "pics" / "glintmask");
  EXPECT_EQ(TraceCount("photo_shared"), 1);
  EXPECT_TRUE(validation->approvalShown());
}

}  // namespace
