#pragma once
// The screen service: a display (a desktop window, or a headless one that draws nothing)
// hooked into the frame. In the input phase it feeds the window's events to the input
// service; in the render phase it lays the frame out (DrawList.h) and draws it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FrameCapture.h"
#include "platform/render/Letterbox.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Math.h"

namespace rt {

class Engine;
class Input;
struct FrameDrawList;

// What a window tells the front end, independent of the window library.
struct WindowEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, FocusLost, Close, Text, Wheel };
  enum class Key {
    Other, Left, Right, Up, Down, A, D, W, S, Escape, Back, Space, Return,
    Backspace, Delete, Tab, Home, End, V, Insert
  };
  Kind kind = Kind::PointerMove;
  Key key = Key::Other;
  bool repeat = false;   // keys: an auto-repeat of a held key
  bool shift = false;    // keys and the wheel: a Shift key is held
  bool control = false;  // keys and the wheel: a Control (or Command) key is held
  std::string text;      // Text: typed text, UTF-8
  float wheel = 0;       // Wheel: notches, positive away from the user
  Vec2 position;         // pointers: window pixels from the top-left
  bool touch = false;    // pointers: a finger rather than the mouse
  long long finger = 0;  // touch: which finger
};

// Maps window events onto the input service: arrows and A/D/W/S are those keys (the input
// service turns them into the "Horizontal" and "Vertical" axes), Escape and the phone's back
// key are the back key, typed text and the editing keys (Backspace, Delete, arrows, Home,
// End, Tab and Shift+Tab, Control+A to select all, Control+V or Shift+Insert to paste, with
// their auto-repeats) go to text entry, the wheel scrolls, the mouse's left button and the first finger down are the primary
// pointer, mapped from window to logical pixels through the letterbox. Losing focus lets go
// of everything held; closing the window asks to quit.
class WindowInput {
 public:
  void Feed(const WindowEvent& e, const Viewport& view, int logicalWidth, int logicalHeight, Input& input);
  bool closeRequested() const { return closeRequested_; }

 private:
  bool closeRequested_ = false;
  bool fingerDown_ = false;
  long long finger_ = 0;
  bool mouseDown_ = false;
};

class Display {
 public:
  virtual ~Display() = default;
  virtual std::string name() const = 0;
  // Draws anything at all (false: headless).
  virtual bool draws() const = 0;
  // Presentation waits for the screen's refresh.
  virtual bool vsync() const = 0;
  // Feeds the events that arrived since the last call.
  virtual void PumpEvents(Input& input) = 0;
  virtual bool closeRequested() const = 0;
  virtual void Draw(const FrameDrawList& frame) = 0;
  // Draws `frame` again off screen at `width` x `height` pixels (the logical picture
  // scaled to fill them) and reads it back.
  virtual bool Capture(const FrameDrawList& frame, int width, int height, CapturedFrame& out) = 0;
  // Captures frames it never drew (the headless display, through a painter in memory).
  virtual bool CapturesUndrawnFrames() const { return false; }
  // Queues an event as if the window had sent it (scripted demos and tests).
  virtual void Post(const WindowEvent& e) = 0;
  // The window's size in window pixels.
  virtual Vec2 windowSize() const = 0;
};

// Draws nothing, needs no display; events posted to it are fed like a window's. Photos
// (Screen::CaptureWithout) are drawn in memory when asked for.
std::unique_ptr<Display> MakeHeadlessDisplay(const RenderSettings& settings);
// A desktop window (SDL: any video driver, including "offscreen" and Xvfb). Null, with the
// reason in `error`, when no window can be opened.
std::unique_ptr<Display> OpenWindowDisplay(const RenderSettings& settings, std::string& error);
// Draws in memory with no window or video device: only Capture does anything (the headless
// display's photos). Null, with the reason, when it cannot start.
std::unique_ptr<Display> OpenMemoryPainter(const RenderSettings& settings, std::string& error);

class Screen {
 public:
  Screen(Engine& engine, RenderSettings settings, std::unique_ptr<Display> display);
  ~Screen();

  // Hooks `display` into the engine's frame, with the UI event system. One per engine.
  // Window events reach the frame they arrive before when this is installed before the
  // input service is first used, else the frame after.
  static Screen& Install(Engine& engine, const RenderSettings& settings, std::unique_ptr<Display> display);
  // The running engine's, or null.
  static Screen* Find();

  Display& display() { return *display_; }
  const RenderSettings& settings() const { return settings_; }
  bool closeRequested() const { return display_->closeRequested(); }
  // The last frame drawn, at the logical resolution; false when none was (or headless).
  bool Capture(CapturedFrame& out);
  // The current scene drawn afresh without the widgets of the Canvas layers `hiddenLayers`,
  // with no pressed, focused or caret marks, at `width` x `height` pixels (0 x 0: the
  // window's own resolution, the picture area without the bars). A window must have drawn
  // a frame first; a headless display draws it in memory. False when it cannot.
  bool CaptureWithout(const std::vector<int>& hiddenLayers, int width, int height, CapturedFrame& out);
  // The size a 0 x 0 capture has: the picture area of the window in window pixels.
  void WindowPictureSize(int& width, int& height) const;

  // The render phase: lays out and draws the frame.
  void Render();
  // The last frame's list (after Render).
  const FrameDrawList& lastFrame() const { return *frame_; }
  std::uint64_t drawnFrames() const { return drawnFrames_; }
  // Milliseconds the last Render spent laying out, and drawing and presenting.
  double layoutMilliseconds() const { return layoutMs_; }
  double drawMilliseconds() const { return drawMs_; }

 private:
  Engine& engine_;
  RenderSettings settings_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<FrameDrawList> frame_;
  std::uint64_t drawnFrames_ = 0;
  double layoutMs_ = 0, drawMs_ = 0;
};

}  // namespace rt
