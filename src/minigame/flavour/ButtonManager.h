#pragma once
// The older form of the biscuit button row: five bare copies of a button, nothing set on them.
#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"

class ButtonManager : public rt::Component {
 public:
  static constexpr int kButtonCount = 5;
  const rt::Prefab* BiscuitButton = nullptr;
  rt::Transform* biscuitParentTransform = nullptr;

  void Start() override;
};
