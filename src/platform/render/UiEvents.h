#pragma once
// UI event system: turns the input service's pointer and keys into widget clicks, once per
// frame in the input phase (after the input service has latched the frame's input), so a
// window, a script or a bot pressing the pointer all reach the same buttons.
//
// - A press on a selectable selects it (Selectable::onSelect); a press and a release on the
//   same Button or Toggle clicks it (Button::Click and
//   Toggle::Click, which refuse while it is not interactable or a CanvasGroup over it
//   is not). Widgets are hit-tested as DrawList.h lays them out: the topmost catching
//   widget wins, invisible groups (opacity 0) catch nothing.
// - Focus: a press on a text field, drop-down list or toggle gives it the focus (a text field
//   then takes the frame's typed text and editing keys); a press elsewhere takes it away.
//   Tab and Shift+Tab move it through the visible fields and buttons of the form (Form in
//   ScrollRect.h) it is in, or of the topmost visible form, wrapping round. Up and Down
//   change a focused drop-down's choice.
// - Return presses the main button of the focused field's form (or of the topmost visible
//   form), or closes the focused drop-down's open list; Space toggles a focused toggle or
//   opens and closes a focused drop-down. With no form on
//   screen and nothing focused, Return or Space clicks the first interactable, visible
//   button in hierarchy order; Return in a text field of no form with a main button ends
//   its editing (takes the focus away).
// - Scroll lists scroll with the wheel over them and with a press dragged across them (a
//   drag of more than a few pixels is no click).
// - Pointer steering (on unless switched off): while a press that began on no button or
//   toggle is held, the "Horizontal" axis is -1 on the left half of the screen and +1 on
//   the right half, and the "Vertical" axis +1 in the top third, -1 in the bottom third and
//   0 between; both return to 0 on release.
// - Pointer events (PointerEvents.h): a press on a widget that carries them (and no nearer
//   button, toggle or text field) is delivered to it, then its drags and its release; the
//   wheel over it scrolls it (with Shift or Control: turns it) instead of a scroll list.
// - The back key: a component that handles it calls ClaimBackKey() in the same frame (any
//   phase); the application treats an unclaimed press as "leave".
#include <cstdint>
#include <vector>

#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"

namespace rt {

class Engine;
class Selectable;
class ScrollRect;
class PointerEvents;
struct WidgetBox;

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
  // The widget that has the keyboard focus, if any.
  Selectable* focused() const { return focused_.get(); }
  void SetFocus(Selectable* s);
  bool steering() const { return steering_; }

  void ClaimBackKey();
  // The back key went down this frame and nothing claimed it.
  bool BackKeyUnclaimed() const;

  // The input-phase step.
  void Process();

 private:
  void MoveFocus(const std::vector<WidgetBox>& widgets, int step);
  void Submit(const std::vector<WidgetBox>& widgets, bool space);
  Engine& engine_;
  int width_, height_;
  Ref<Selectable> pressed_;
  Ref<Selectable> focused_;
  Ref<ScrollRect> drag_;
  Ref<PointerEvents> pointerTarget_;
  Vec2 pointerLast_;
  float dragStartY_ = 0, dragStartOffset_ = 0;
  bool dragging_ = false;
  bool steering_ = false;
  std::uint64_t backClaimedFrame_ = 0;  // frames count from 1
};

}  // namespace rt
