#pragma once
// UI event system: turns the input service's pointer and keys into widget clicks, once per
// frame in the input phase (after the input service has latched the frame's input), so a
// window, a script or a bot pressing the pointer all reach the same buttons.
//
// - A press and a release on the same Button or Toggle clicks it (Button::Click and
//   Toggle::Click, which refuse while it is not interactable or a CanvasGroup over it
//   is not). Widgets are hit-tested as DrawList.h lays them out: the topmost catching
//   widget wins, invisible groups (opacity 0) catch nothing.
// - Return or Space clicks the first interactable, visible button in hierarchy order.
// - Pointer steering (on unless switched off): while a press that began on no button or
//   toggle is held, the "Horizontal" axis is -1 on the left half of the screen and +1 on
//   the right half, and the "Vertical" axis +1 in the top third, -1 in the bottom third and
//   0 between; both return to 0 on release.
// - The back key: a component that handles it calls ClaimBackKey() in the same frame (any
//   phase); the application treats an unclaimed press as "leave".
#include <cstdint>

#include "platform/runtime/Object.h"

namespace rt {

class Engine;
class Selectable;

class UiEvents {
 public:
  UiEvents(Engine& engine, int width, int height) : engine_(engine), width_(width), height_(height) {}

  // The engine's UI event system (made on the first call), hooked into its input phase.
  static UiEvents& Install(Engine& engine, int logicalWidth, int logicalHeight);
  // The running engine's, or null.
  static UiEvents* Find();

  bool pointerSteering = true;

  // The button or toggle held down by the pointer now, if any.
  Selectable* pressed() const { return pressed_.get(); }
  bool steering() const { return steering_; }

  void ClaimBackKey();
  // The back key went down this frame and nothing claimed it.
  bool BackKeyUnclaimed() const;

  // The input-phase step.
  void Process();

 private:
  Engine& engine_;
  int width_, height_;
  Ref<Selectable> pressed_;
  bool steering_ = false;
  std::uint64_t backClaimedFrame_ = 0;  // frames count from 1
};

}  // namespace rt
