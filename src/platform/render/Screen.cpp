/*
 * Ties a Display to the engine's frame. Install hooks the display's event pump into the input
 * phase and Render into the render phase. Window events pass through WindowInput, which turns them
 * into key, text, wheel and pointer calls on Input in logical coordinates. Render collects the
 * scenes into frame_, which Capture later paints again without a new layout, while CaptureWithout
 * collects a list of its own. A headless display skips drawing but still takes posted events and
 * can paint photos in memory.
 */
#include "platform/render/Screen.h"

#include <chrono>
#include <deque>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {

// Maps the keys the game itself reads; false leaves `out` unset, so callers must test the result
// before using it.
bool ToKeyCode(WindowEvent::Key key, KeyCode& out) {
  using K = WindowEvent::Key;
  switch (key) {
    case K::Left: out = KeyCode::LeftArrow; return true;
    case K::Right: out = KeyCode::RightArrow; return true;
    case K::Up: out = KeyCode::UpArrow; return true;
    case K::Down: out = KeyCode::DownArrow; return true;
    case K::A: out = KeyCode::A; return true;
    case K::D: out = KeyCode::D; return true;
    case K::W: out = KeyCode::W; return true;
    case K::S: out = KeyCode::S; return true;
    case K::Escape:
    case K::Back: out = kBackKey; return true;
    case K::Space: out = KeyCode::Space; return true;
    case K::Return: out = KeyCode::Return; return true;
    default: return false;
  }
  return false;
}

// Stands in for a window: events come from Post and wait in a queue until the next PumpEvents,
// which feeds them in order through the same WindowInput code. The view is worked out from the
// configured window size, so posted positions are window pixels, not logical ones.
class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(const RenderSettings& s) : settings_(s) {}
  std::string name() const override { return "headless"; }
  bool draws() const override { return false; }
  bool vsync() const override { return false; }
  void PumpEvents(Input& input) override {
    Viewport view = FitLetterbox(settings_.windowWidth, settings_.windowHeight, settings_.logicalWidth,
                                 settings_.logicalHeight);
    while (!queue_.empty()) {
      WindowEvent e = queue_.front();
      queue_.pop_front();
      feed_.Feed(e, view, settings_.logicalWidth, settings_.logicalHeight, input);
    }
  }
  bool closeRequested() const override { return feed_.closeRequested(); }
  void Draw(const FrameDrawList&) override {}
  // A frame it drew: none. A frame drawn for a photo: in memory.
  bool Capture(const FrameDrawList& frame, int width, int height, CapturedFrame& out) override {
    // The painter is opened at the first capture, so runs that take no photo don't pay for it. A
    // failure is remembered, so it is tried and logged only once.
    if (!painter_ && !painterFailed_) {
      std::string error;
      painter_ = OpenMemoryPainter(settings_, error);
      if (!painter_) Log::Warning("Headless captures: " + error);
      painterFailed_ = !painter_;
    }
    return painter_ && painter_->Capture(frame, width, height, out);
  }
  bool CapturesUndrawnFrames() const override { return true; }
  void Post(const WindowEvent& e) override { queue_.push_back(e); }
  Vec2 windowSize() const override { return {float(settings_.windowWidth), float(settings_.windowHeight)}; }

 private:
  RenderSettings settings_;
  WindowInput feed_;
  std::deque<WindowEvent> queue_;
  std::unique_ptr<Display> painter_;
  bool painterFailed_ = false;
};

}  // namespace

namespace {

// Maps the keys that edit text. Some depend on modifiers: Tab with Shift goes backwards, and
// Shift+Insert pastes like Ctrl+V.
bool ToEditKey(const WindowEvent& e, EditKey& out) {
  using K = WindowEvent::Key;
  switch (e.key) {
    case K::Backspace: out = EditKey::Backspace; return true;
    case K::Delete: out = EditKey::Delete; return true;
    case K::Left: out = EditKey::Left; return true;
    case K::Right: out = EditKey::Right; return true;
    case K::Up: out = EditKey::Up; return true;
    case K::Down: out = EditKey::Down; return true;
    case K::Home: out = EditKey::Home; return true;
    case K::End: out = EditKey::End; return true;
    case K::Tab: out = e.shift ? EditKey::ShiftTab : EditKey::Tab; return true;
    // The comma expression sets `out` and yields true; without Control the && stops first and
    // `out` stays untouched.
    case K::A: return e.control && (out = EditKey::SelectAll, true);
    case K::V: return e.control && (out = EditKey::Paste, true);
    case K::Insert: return e.shift && (out = EditKey::Paste, true);
    default: return false;
  }
}

}  // namespace

void WindowInput::Feed(const WindowEvent& e, const Viewport& view, int logicalWidth, int logicalHeight,
                       Input& input) {
  using Kind = WindowEvent::Kind;
  KeyCode key;
  EditKey edit;
  auto at = [&] { return WindowToLogical(view, logicalWidth, logicalHeight, e.position); };
  switch (e.kind) {
    case Kind::KeyDown:
      // One key press can count twice: Left both moves the caret and presses LeftArrow. Repeats
      // reach the edit keys, so holding Backspace goes on deleting.
      if (ToEditKey(e, edit)) input.PressEditKey(edit);
      // Game keys take only the first press, and none while Control is held, so Ctrl+A selects all
      // without pressing A.
      if (!e.repeat && !e.control && ToKeyCode(e.key, key)) input.PressKey(key);
      break;
    case Kind::Text: input.TypeText(e.text); break;
    case Kind::Wheel: input.Scroll(e.wheel, e.shift || e.control); break;
    case Kind::KeyUp:
      // Control is not tested here: a key pressed before Control went down must still be released.
      if (ToKeyCode(e.key, key)) input.ReleaseKey(key);
      break;
    case Kind::PointerDown:
      // The first finger down is the primary pointer until it lifts; others are ignored.
      if (e.touch) {
        if (fingerDown_) break;
        fingerDown_ = true;
        finger_ = e.finger;
      } else {
        mouseDown_ = true;
      }
      input.PointerDown(at());
      break;
    case Kind::PointerUp:
      if (e.touch) {
        // Only the finger that started the press may end it; with finger 1 down, lifting finger 2
        // changes nothing.
        if (!fingerDown_ || e.finger != finger_) break;
        fingerDown_ = false;
      } else {
        // Drops a release whose press was never seen or was cancelled by FocusLost.
        if (!mouseDown_) break;
        mouseDown_ = false;
      }
      input.PointerUp(at());
      break;
    case Kind::PointerMove:
      // A mouse moves the pointer with no button down, but a finger only while it is the primary
      // one.
      if (e.touch && (!fingerDown_ || e.finger != finger_)) break;
      input.PointerMove(at());
      break;
    case Kind::FocusLost:
      // The matching releases may go to another window, so everything held is let go now; a late
      // PointerUp then finds its flag cleared and is ignored.
      fingerDown_ = mouseDown_ = false;
      input.ResetAll();
      break;
    case Kind::Close: closeRequested_ = true; break;
  }
}

std::unique_ptr<Display> MakeHeadlessDisplay(const RenderSettings& settings) {
  return std::make_unique<HeadlessDisplay>(settings);
}

Screen::Screen(Engine& engine, RenderSettings settings, std::unique_ptr<Display> display)
    : engine_(engine),
      settings_(std::move(settings)),
      display_(std::move(display)),
      frame_(std::make_unique<FrameDrawList>()) {}

Screen::~Screen() = default;

Screen& Screen::Install(Engine& engine, const RenderSettings& settings, std::unique_ptr<Display> display) {
  // A second call returns the existing screen; the settings and display passed to it are dropped.
  if (auto* s = engine.GetService<Screen>()) return *s;
  auto& screen = engine.AddService<Screen>(engine, settings, std::move(display));
  // Before the input service's latch (when that does not exist yet), so window events
  // reach the same frame.
  engine.AddPhaseHook(Phase::Input, [&screen] { screen.display().PumpEvents(Input::Get()); });
  Input::Get();
  UiEvents::Install(engine, settings.logicalWidth, settings.logicalHeight);
  engine.AddPhaseHook(Phase::Render, [&screen] { screen.Render(); });
  return screen;
}

bool Screen::Capture(CapturedFrame& out) {
  // Paints the list kept from the last Render, so changes made to the scenes since then don't
  // show. A headless display fails the draws() test here, although CaptureWithout can use it.
  return drawnFrames_ > 0 && display_->draws() &&
         display_->Capture(*frame_, settings_.logicalWidth, settings_.logicalHeight, out);
}

void Screen::WindowPictureSize(int& width, int& height) const {
  Vec2 size = display_->windowSize();
  Viewport v = FitLetterbox(int(size.x), int(size.y), settings_.logicalWidth, settings_.logicalHeight);
  width = v.width;
  height = v.height;
}

bool Screen::CaptureWithout(const std::vector<int>& hiddenLayers, int width, int height, CapturedFrame& out) {
  // A display that can't capture undrawn frames must draw and have finished at least one Render.
  if ((drawnFrames_ == 0 || !display_->draws()) && !display_->CapturesUndrawnFrames()) return false;
  // A size of zero or less asks for the picture's size in the window, bars excluded. It can still
  // be zero when the window has no area, hence the second test.
  if (width <= 0 || height <= 0) WindowPictureSize(width, height);
  if (width <= 0 || height <= 0) return false;
  // A separate list keeps frame_ intact for Capture. No pressed or focused widget is passed, so
  // the photo shows neither tint nor outline.
  FrameDrawList frame;
  CollectFrame(engine_.scenes(), settings_.logicalWidth, settings_.logicalHeight, frame, nullptr, nullptr,
               &hiddenLayers);
  return display_->Capture(frame, width, height, out);
}

Screen* Screen::Find() { return Engine::Exists() ? Engine::Get().GetService<Screen>() : nullptr; }

void Screen::Render() {
  // Returning before the counter keeps drawnFrames_ at 0 for a display that doesn't draw.
  if (!display_->draws()) return;
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  // Looked up each frame and allowed to be missing; then nothing is drawn as pressed or focused.
  UiEvents* ui = engine_.GetService<UiEvents>();
  CollectFrame(engine_.scenes(), settings_.logicalWidth, settings_.logicalHeight, *frame_,
               ui ? ui->pressed() : nullptr, ui ? ui->focused() : nullptr);
  auto t1 = Clock::now();
  display_->Draw(*frame_);
  auto t2 = Clock::now();
  // layoutMs_ covers CollectFrame and drawMs_ covers Display::Draw, both for the latest frame
  // only.
  layoutMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
  drawMs_ = std::chrono::duration<double, std::milli>(t2 - t1).count();
  ++drawnFrames_;
}

std::array<std::uint8_t, 4> CapturedFrame::At(int x, int y) const {
  // The buffer's size is tested too, as the public fields can disagree. In a frame 720 wide, pixel
  // (10, 2) starts at byte (2 * 720 + 10) * 4 = 5800.
  if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < std::size_t(width) * height * 4) return {};
  const std::uint8_t* p = rgba.data() + (std::size_t(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool CaptureFrame(CapturedFrame& out) {
  Screen* s = Screen::Find();
  return s && s->Capture(out);
}

bool SaveFramePng(const std::string& path, std::string* error) {
  CapturedFrame frame;
  if (!CaptureFrame(frame)) {
    if (error) *error = "no drawn frame to capture (headless, or nothing drawn yet)";
    return false;
  }
  return WritePng(frame, path, error);
}

}  // namespace rt
