#pragma once
// A vertical scroll list: the object's rectangle is the viewport; its active widget children
// are stacked top-down (each its own RectTransform height, the viewport's width unless it
// sets one), moved up by the scroll offset and clipped to the viewport. The UI event system
// scrolls it with the mouse wheel and with a pointer dragged across it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Selectable.h"

namespace rt {

class GameObject;

class ScrollRect : public Component {
 public:
  float spacing = 0;
  float padding = 0;  // above the first row and below the last
  float scrollSensitivity = 80;  // logical pixels per wheel notch

  // Pixels the content is moved up: 0 shows the top; at most maxOffset().
  float offset() const { return offset_; }
  void SetOffset(float pixels);
  void ScrollBy(float pixels) { SetOffset(offset_ + pixels); }
  float contentHeight() const;
  // The viewport's height as last laid out (0 before the first layout).
  float viewportHeight() const { return viewport_; }
  float maxOffset() const;
  // Scrolls the least needed to show the child's whole row.
  void ScrollTo(const GameObject& child);
  // The layout's report of the viewport's height (clamps the offset to it).
  void SetViewportHeight(float height);

 private:
  float offset_ = 0;
  float viewport_ = 0;
};

// The fields of one form: Tab and Shift+Tab move between its fields in hierarchy order, and
// Return presses its main button.
class Form : public Component {
 public:
  Ref<Button> submitButton;
};

}  // namespace rt
