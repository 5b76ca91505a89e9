#pragma once
// Scrolls a repeating picture endlessly by moving its texture rectangle.
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

class UIImageScroll : public rt::Component {
 public:
  rt::RawImage* scrollingImage = nullptr;
  float scrollSpeed = 0;  // texture widths or heights per second
  ScrollDirection direction = ScrollDirection::Horizontal;

  void UpdateScrollSpeed(float speed) { scrollSpeed = speed; }
  void Awake() override;
  void Update() override;
};
