// Captures of the drawn frame at the window's resolution, without the chosen layers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "SceneFixture.h"
#include "platform/render/Canvas.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/Screen.h"
#include "platform/share/ScreenCapturer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

namespace fs = std::filesystem;
// Runs during static initialisation, before a test opens a window, so SDL picks the offscreen
// driver. The last argument of 0 keeps a driver already chosen in the environment.
const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

using Pixel = std::array<std::uint8_t, 4>;
constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

// Reads one pixel from tightly packed rows of 4 bytes per pixel, with row 0 at the top. In a
// 90-wide picture, (45, 10) starts at byte (10 * 90 + 45) * 4 = 3780. The coordinates must lie
// inside the picture, as nothing checks them.
Pixel At(const rt::Texture& t, int x, int y) {
  const std::uint8_t* p = t.pixels.data() + (std::size_t(y) * t.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Runs the capturer against a real offscreen window. Tests place coloured boxes on canvas layers,
// ask for a capture, step the driver and then sample pixels.
class ScreenCapturerTest : public ::testing::Test, public SceneFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    // The settings must be complete before the window is opened from them, and the display is then
    // handed over to the screen.
    settings.logicalWidth = 180;
    settings.logicalHeight = 320;
    settings.windowWidth = 90;  // half the logical size, the same shape
    settings.windowHeight = 160;
    settings.vsync = false;
    settings.assetDir = dir.string();
    std::string error;
    auto display = rt::OpenWindowDisplay(settings, error);
    ASSERT_TRUE(display) << error;
    rt::Screen::Install(engine, settings, std::move(display));
    capturer = &Make("capturer").AddComponent<rt::ScreenCapturer>();
    // Keeps the written photos under the test's own folder, so TearDown removes them too.
    capturer->folder = (dir / "photos").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // A plain coloured box filling a third of the screen's height, on a Canvas layer.
  rt::GameObject& Box(const char* name, int layer, float bottom, Pixel colour) {
    auto& canvas = Make(name);
    canvas.AddComponent<rt::Canvas>().sortingOrder = layer;
    auto& box = scene->CreateObject(std::string(name) + "Box", &canvas.transform());
    auto& r = box.AddComponent<rt::RectTransform>();
    // The anchors span the full width and one third of the height. With a size delta of zero the
    // box matches them exactly: a bottom of 1/3 covers the middle third.
    r.anchorMin = {0, bottom};
    r.anchorMax = {1, bottom + 1.0f / 3};
    r.sizeDelta = {0, 0};
    auto& img = box.AddComponent<rt::Image>();
    img.sprite = rt::Sprite{};
    // Turns bytes into the 0 to 1 range. The alpha is fixed at 1, whatever the given colour holds.
    img.color = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1};
    return box;
  }

  fs::path dir = fs::temp_directory_path() / ("glintmask-capturer-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  rt::RenderSettings settings;
  rt::ScreenCapturer* capturer = nullptr;
};

TEST_F(ScreenCapturerTest, TheCaptureLeavesOutExactlyTheHiddenLayersAtTheWindowsResolution) {
  Box("picture", -1, 0, kRed);           // under the world, like a camera picture
  Box("controls", 10, 1.0f / 3, kGreen);  // the controls
  Box("stickers", 20, 2.0f / 3, kBlue);   // above the controls, still in the photo
  // Matches the sorting order given to the "controls" box above, so it names that layer and
  // neither of the others.
  capturer->hiddenLayers = {10};
  std::vector<std::string> order;
  rt::ScreenCapturer::captureBegins().AddListener([&] { order.push_back("begins"); });
  rt::ScreenCapturer::captureEnds().AddListener([&] {
    order.push_back("ends");
    EXPECT_TRUE(capturer->FirstActiveTexture()) << "the picture is there when the end is told";
  });
  driver.Step();
  capturer->CaptureAll();
  capturer->CaptureAll();  // asked twice in one frame: one capture
  EXPECT_TRUE(order.empty()) << "the capture waits for the frame to be drawn";
  // The capture happens within this step, and two requests must still produce a single begin and
  // end pair.
  driver.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"begins", "ends"}));

  auto shot = capturer->FirstActiveTexture();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 90);
  EXPECT_EQ(shot->height, 160);
  // A third of 160 rows is about 53, so rows 150, 80 and 10 fall in the bottom, middle and top
  // box.
  EXPECT_EQ(At(*shot, 45, 150), kRed) << "bottom third";
  EXPECT_EQ(At(*shot, 45, 80), kBlack) << "the controls' layer is left out";
  EXPECT_EQ(At(*shot, 45, 10), kBlue) << "a layer above the controls stays";

  rt::CapturedFrame onScreen;
  ASSERT_TRUE(rt::CaptureFrame(onScreen));
  // The point is the centre of the 180 x 320 layout, where the green box is drawn.
  EXPECT_EQ(onScreen.At(90, 160), kGreen) << "the window itself still shows the controls";

  std::string error;
  auto paths = capturer->WriteAllToFiles(&error);
  ASSERT_EQ(paths.size(), 1u) << error;
  rt::CapturedFrame read;
  ASSERT_TRUE(rt::ReadPng(paths[0], read, &error)) << error;
  EXPECT_EQ(read.width, 90);
  // PNG is lossless, so the file must give back exactly the captured bytes.
  EXPECT_EQ(read.rgba, shot->pixels);
  EXPECT_EQ(capturer->WriteAllToFiles().size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "photos"), fs::directory_iterator()), 2)
      << "writing again makes a second file";
}

TEST_F(ScreenCapturerTest, WhatABeginHandlerHidesIsNotInThePictureAndSizesMayBeChosen) {
  auto& tips = Box("tips", 0, 0, kGreen);
  // The begin event has to come before the picture is drawn, or the hidden box would still be in
  // it.
  rt::ScreenCapturer::captureBegins().AddListener([&] { tips.SetActive(false); });
  // Each entry holds a width, a height and whether it is active. The results keep the same
  // positions, so the inactive first entry leaves a null at index 0 and the first active picture
  // is at index 1.
  capturer->resolutions = {{0, 0, false}, {36, 64, true}};
  driver.Step();
  capturer->CaptureAll();
  driver.Step();
  ASSERT_EQ(capturer->textures().size(), 2u);
  EXPECT_FALSE(capturer->textures()[0]) << "an inactive resolution is not captured";
  auto shot = capturer->FirstActiveTexture();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 36);
  EXPECT_EQ(shot->height, 64);
  // The box covers about the last 21 of 64 rows, so row 60 would be green had the handler come too
  // late.
  EXPECT_EQ(At(*shot, 18, 60), kBlack);
}

TEST(ScreenCapturerHeadless, AHeadlessRunDrawsItsPhotoInMemory) {
  SceneFixture f;
  rt::RenderSettings settings;  // 720 x 1280 laid out, a 450 x 800 window
  rt::Screen::Install(f.engine, settings, rt::MakeHeadlessDisplay(settings));
  auto& box = f.Make("box");
  auto& img = box.AddComponent<rt::Image>();  // the whole screen
  img.sprite = rt::Sprite{};
  img.color = {0, 0, 1, 1};
  auto& capturer = f.Make("capturer").AddComponent<rt::ScreenCapturer>();
  f.driver.Step();
  capturer.CaptureAll();
  f.driver.Step();
  auto shot = capturer.FirstActiveTexture();
  ASSERT_TRUE(shot);
  // The picture takes the window's size, not the larger layout size.
  EXPECT_EQ(shot->width, 450);
  EXPECT_EQ(shot->height, 800);
  // The centre of the 450 x 800 picture.
  EXPECT_EQ(At(*shot, 225, 400), kBlue);
  rt::CapturedFrame drawn;
  EXPECT_FALSE(rt::CaptureFrame(drawn)) << "a headless screen still draws no frames of its own";
}

TEST(ScreenCapturerNoScreen, AFailedCaptureStillEndsAndWritesNothing) {
  // No screen is installed in this run, so there is nothing to capture from.
  SceneFixture f;
  auto& capturer = f.Make("capturer").AddComponent<rt::ScreenCapturer>();
  int begins = 0, ends = 0;
  rt::ScreenCapturer::captureBegins().AddListener([&] { ++begins; });
  rt::ScreenCapturer::captureEnds().AddListener([&] { ++ends; });
  capturer.CaptureAll();
  f.driver.Step();
  EXPECT_EQ(begins, 1);
  // Begin and end must stay paired even on failure, because handlers restore in the second what
  // they hid in the first.
  EXPECT_EQ(ends, 1) << "what a begin handler hid is shown again";
  EXPECT_FALSE(capturer.FirstActiveTexture());
  std::string error;
  EXPECT_TRUE(capturer.WriteAllToFiles(&error).empty());
  // An empty list alone would not say why, so the reason must be filled in too.
  EXPECT_FALSE(error.empty());
}

}  // namespace
