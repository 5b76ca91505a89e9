#pragma once
#include "platform/runtime/Component.h"

namespace rt {

// Opacity and input switch for a whole group of widgets (the object and its children).
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace rt
