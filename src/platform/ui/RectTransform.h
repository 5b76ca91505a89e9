#pragma once
// A widget's rectangle in its parent's layout (pixels of the canvas).
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
};

}  // namespace rt
