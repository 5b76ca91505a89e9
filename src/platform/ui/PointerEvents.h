#pragma once
// Pointer events of one widget, for components that handle presses, drags and the wheel
// themselves (a sticker dragged about the picture). The UI event system delivers them to
// the nearest enabled PointerEvents at or above the topmost widget under the pointer, unless
// a button, toggle or text field is nearer (that one takes the press, as it would anyway).
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"

namespace rt {

class PointerEvents : public Component {
 public:
  Notification<Vec2> onPointerDown;  // where the press began, logical screen pixels
  Notification<Vec2> onDrag;         // how far the held pointer moved since the last frame
  Notification<Vec2> onPointerUp;    // where it was let go (anywhere on the screen)
  Notification<float> onScroll;      // wheel notches over the widget (a pinch on a phone)
  Notification<float> onTurn;        // wheel notches with a modifier (a two-finger turn)
};

}  // namespace rt
