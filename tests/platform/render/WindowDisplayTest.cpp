// The SDL window drawing into captures, and window events through SDL's own event queue.
// Runs on SDL's offscreen video driver unless SDL_VIDEODRIVER names another.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "SceneFixture.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

// Set during static initialisation, before a test can start SDL. The last argument, 0, keeps a
// value already in the environment, and setenv returns 0 in that case too, so this is also true
// when another driver was chosen.
const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

using Pixel = std::array<std::uint8_t, 4>;
// Channels are in red, green, blue, alpha order, the same as the bytes of CapturedFrame::rgba, so
// pixels compare directly.
constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// Appends w * h four-byte pixels row after row, so the buffer length matches width and height as
// WritePng receives them.
rt::CapturedFrame Solid(int w, int h, Pixel p) {
  rt::CapturedFrame f;
  f.width = w;
  f.height = h;
  for (int i = 0; i < w * h; ++i) f.rgba.insert(f.rgba.end(), p.begin(), p.end());
  return f;
}

// Pictures written for the test, so it needs none of the game's art.
class TestArt {
 public:
  // The process id in the directory name keeps test processes running at the same time from
  // sharing files. The checks are EXPECT because a fatal assertion cannot be used in a
  // constructor, so a failed write is recorded and the test goes on.
  TestArt() : dir_(std::filesystem::temp_directory_path() / ("glintmask-render-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_ / "art");
    EXPECT_TRUE(rt::WritePng(Solid(16, 16, kRed), (dir_ / "art/red.png").string()));
    EXPECT_TRUE(rt::WritePng(Solid(16, 16, kBlue), (dir_ / "art/blue.png").string()));
  }
  // Removes the whole tree, including a capture that a test saved next to the pictures.
  ~TestArt() { std::filesystem::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }
  std::filesystem::path path(const char* name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

// Runs the scene against a real SDL window with a tiny picture, so that expected pixels can be
// worked out by hand.
class WindowDisplayTest : public ::testing::Test, public SceneFixture {
 protected:
  // The set-up is here and not in a constructor because ASSERT needs a function returning void; a
  // failure here also keeps the test body from running without a screen.
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    settings.logicalWidth = 180;
    settings.logicalHeight = 320;
    // The width limits the scale: 100 / 180 is about 0.556, so the picture is about 178 pixels
    // high in the window and leaves (300 - 178) / 2 = 61 above and below.
    settings.windowWidth = 100;  // not the picture's shape: bars above and below
    settings.windowHeight = 300;
    settings.vsync = false;
    settings.assetDir = art.dir();
    std::string error;
    auto display = rt::OpenWindowDisplay(settings, error);
    ASSERT_TRUE(display) << error;
    // The display is moved into the screen, so from here on it is reached through
    // screen->display().
    screen = &rt::Screen::Install(engine, settings, std::move(display));

    auto& cam = Make("camera", {0, 0, -10});
    cam.SetTag("MainCamera");
    auto& c = cam.AddComponent<rt::Camera>();
    // An orthographic size is half the visible height, so 10 units fill 320 pixels.
    c.orthographicSize = 5;  // 32 logical pixels per world unit
    c.pixelWidth = 180;
    c.pixelHeight = 320;
  }
  rt::GameObject& Widget(const char* name, rt::Vec2 anchor, rt::Vec2 size) {
    auto& o = scene->CreateObject(name);
    auto& r = o.AddComponent<rt::RectTransform>();
    // Using one point for both anchors and the pivot sets the widget flush with that point: {0, 0}
    // fills inwards from the bottom-left corner, {1, 1} from the top-right.
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.sizeDelta = size;
    return o;
  }
  // The check is EXPECT because the function returns a value; after a failed capture the caller
  // still gets the frame object.
  rt::CapturedFrame Frame() {
    rt::CapturedFrame f;
    EXPECT_TRUE(rt::CaptureFrame(f));
    return f;
  }
  // The position comes before the key here. It is in window pixels from the top-left, so it still
  // has to pass through the letterbox.
  void Post(rt::WindowEvent::Kind kind, rt::Vec2 at = {}, rt::WindowEvent::Key key = rt::WindowEvent::Key::Other) {
    rt::WindowEvent e;
    e.kind = kind;
    e.position = at;
    e.key = key;
    screen->display().Post(e);
  }

  // Built with the fixture, so the pictures are on disk before SetUp passes their directory to the
  // display.
  TestArt art;
  rt::RenderSettings settings;
  rt::Screen* screen = nullptr;
};

TEST_F(WindowDisplayTest, SpritesWidgetsAndTextLandInTheCaptureAtTheLogicalSize) {
  // One unit around the picture's middle covers x 74..106, so the probe at 90 + 20 = 110 below
  // falls just outside it.
  Make("sprite", {0, 0, 0}).AddComponent<rt::SpriteRenderer>().sprite = "red";
  Widget("corner", {0, 0}, {40, 40}).AddComponent<rt::Image>().sprite = "blue";
  auto& box = Widget("box", {1, 1}, {30, 30}).AddComponent<rt::Image>();
  // With an empty sprite the image is drawn as a plain rectangle in its own colour.
  box.sprite = rt::Sprite{};
  box.color = {0, 1, 0, 1};
  auto& label = Widget("label", {0.5f, 0.75f}, {100, 40}).AddComponent<rt::Text>();
  label.text = "88";
  label.fontSize = 30;
  driver.Step();

  // At() counts y from the top, while anchors count from the bottom. The 40-pixel image in the
  // bottom-left corner therefore covers rows 280..319, and row 300 is inside.
  rt::CapturedFrame f = Frame();
  ASSERT_EQ(f.width, 180);
  ASSERT_EQ(f.height, 320);
  EXPECT_EQ(f.At(90, 160), kRed) << "the sprite at the world's origin, mid-screen";
  EXPECT_EQ(f.At(90 + 20, 160), kBlack) << "the sprite is one world unit (32 pixels) wide";
  EXPECT_EQ(f.At(20, 300), kBlue) << "the image in the bottom-left corner";
  EXPECT_EQ(f.At(170, 10), kGreen) << "the box in the top-right corner";
  // The exact letter shapes depend on the font, so bright pixels are counted over the label's
  // area. The limit of 50 asks only that some lettering is there.
  int lit = 0;
  for (int y = 60; y < 100; ++y)
    for (int x = 60; x < 120; ++x) lit += f.At(x, y)[0] > 128;
  EXPECT_GT(lit, 50) << "the label's lettering";
  EXPECT_EQ(f.At(5, 160), kBlack);
}

// The second sprite shows that one missing picture does not keep the others from being drawn.
TEST_F(WindowDisplayTest, AMissingPictureIsLoggedOnceAndDrawsNothing) {
  Make("missing", {0, 0, 0}).AddComponent<rt::SpriteRenderer>().sprite = "nowhere";
  Make("shown", {2, 0, 0}).AddComponent<rt::SpriteRenderer>().sprite = "red";
  // Several frames are drawn so that a message repeated on each of them would push the count above
  // 1.
  driver.Step(3);
  EXPECT_EQ(rt::Log::Count("picture 'nowhere'"), 1u);
  rt::CapturedFrame f = Frame();
  EXPECT_EQ(f.At(90, 160), kBlack);
  // The sprite is 2 units to the right, which is 2 * 32 = 64 pixels.
  EXPECT_EQ(f.At(90 + 64, 160), kRed);
}

TEST_F(WindowDisplayTest, DecodedTexturesAndRepeatingRectanglesAreDrawn) {
  auto texture = std::make_shared<rt::Texture>();
  texture->width = 16;
  texture->height = 4;
  for (int y = 0; y < 4; ++y)  // red left half, blue right half
    for (int x = 0; x < 16; ++x) {
      Pixel p = x < 8 ? kRed : kBlue;
      texture->pixels.insert(texture->pixels.end(), p.begin(), p.end());
    }
  texture->name = "halves";
  auto& o = scene->CreateObject("sea");
  auto& raw = o.AddComponent<rt::RawImage>();  // no RectTransform: the whole screen
  raw.texture.texture = texture;
  // Across the screen u runs from 0.5 to 1.5. At x = 20 it is about 0.61, the blue half; at x =
  // 160 it is about 1.39, which wraps to 0.39, the red half.
  raw.uvRect = {0.5f, 0, 1, 1};  // half a texture along: blue, then red again
  driver.Step();
  rt::CapturedFrame f = Frame();
  EXPECT_EQ(f.At(20, 160), kBlue);
  EXPECT_EQ(f.At(160, 160), kRed);
}

TEST_F(WindowDisplayTest, CapturesWriteAndReadBackAsPngFiles) {
  // Capturing before the first frame must report failure, so a caller has to check the result
  // before using the frame.
  rt::CapturedFrame none;
  EXPECT_FALSE(rt::CaptureFrame(none)) << "nothing drawn yet";
  Make("sprite", {0, 0, 0}).AddComponent<rt::SpriteRenderer>().sprite = "red";
  driver.Step();
  std::string path = art.path("frame.png").string(), error;
  ASSERT_TRUE(rt::SaveFramePng(path, &error)) << error;
  rt::CapturedFrame read;
  ASSERT_TRUE(rt::ReadPng(path, read, &error)) << error;
  // No frame runs between saving and this capture, so both come from the same drawing. PNG is
  // lossless, so the bytes must match exactly.
  rt::CapturedFrame shown = Frame();
  EXPECT_EQ(read.width, 180);
  EXPECT_EQ(read.height, 320);
  EXPECT_EQ(read.rgba, shown.rgba);
  EXPECT_FALSE(rt::ReadPng(art.path("absent.png").string(), read, &error));
  // The error text must name the file, so that a failed read can be traced from the message alone.
  EXPECT_NE(error.find("absent.png"), std::string::npos);
}

TEST_F(WindowDisplayTest, WindowEventsGoThroughTheLetterboxToButtonsKeysAndQuit) {
  auto& o = Widget("button", {0.5f, 0.5f}, {60, 60});
  o.GetComponent<rt::RectTransform>()->pivot = {0.5f, 0.5f};
  o.AddComponent<rt::Image>().sprite = "blue";
  auto& button = o.AddComponent<rt::Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  using Kind = rt::WindowEvent::Kind;
  using Key = rt::WindowEvent::Key;
  auto& in = rt::Input::Get();

  // The window's middle is the picture's middle; the bars are 61 pixels high.
  Post(Kind::PointerDown, {50, 150});
  driver.Step();
  // rfind with start 0 can only match at the beginning, so this is a prefix test: the rest of the
  // name is left open.
  EXPECT_EQ(screen->display().name().rfind("window", 0), 0u);
  // A tolerance of one pixel allows for rounding the picture's size and bars to whole window
  // pixels.
  EXPECT_NEAR(in.pointerPosition().x, 90, 1);
  EXPECT_NEAR(in.pointerPosition().y, 160, 1);
  Post(Kind::PointerUp, {50, 150});
  driver.Step();
  EXPECT_EQ(clicks, 1);
  // y = 5 is inside the 61-pixel bar, so the point is clamped to the top edge, 320 counted from
  // the bottom.
  Post(Kind::PointerDown, {50, 5});
  driver.Step();
  EXPECT_EQ(in.pointerPosition().y, 320) << "a press on the top bar is held at the picture's edge";
  Post(Kind::PointerUp, {50, 5});

  Post(Kind::KeyDown, {}, Key::Right);
  driver.Step();
  EXPECT_EQ(in.GetAxis("Horizontal"), 1);
  // The release of one key and the press of another are posted together and must both take effect
  // in the same frame.
  Post(Kind::KeyUp, {}, Key::Right);
  Post(Kind::KeyDown, {}, Key::Back);
  driver.Step();
  EXPECT_TRUE(in.GetKeyDown(rt::kBackKey));
  EXPECT_EQ(in.GetAxis("Horizontal"), 0);

  EXPECT_FALSE(screen->closeRequested());
  Post(Kind::Close);
  driver.Step();
  EXPECT_TRUE(screen->closeRequested());
}

// A sprite is present and two frames run, so the zero frame count comes from the display and not
// from an empty scene. The fixture is a local here because no window set-up is needed.
TEST(HeadlessScreen, DrawsNothingAndHasNoCapture) {
  SceneFixture f;
  rt::RenderSettings settings;
  auto& screen = rt::Screen::Install(f.engine, settings, rt::MakeHeadlessDisplay(settings));
  f.Make("sprite").AddComponent<rt::SpriteRenderer>().sprite = "coin";
  f.driver.Step(2);
  rt::CapturedFrame out;
  EXPECT_FALSE(rt::CaptureFrame(out));
  EXPECT_EQ(screen.drawnFrames(), 0u);
  EXPECT_FALSE(screen.display().draws());
}

}  // namespace
