#pragma once
// Keeps a sprite horizontally inside the screen, after every frame's updates.
#include "platform/runtime/Component.h"

namespace rt {
class Camera;
class SpriteRenderer;
class Transform;
}  // namespace rt

class SpriteScreenClamper : public rt::Component {
 public:
  float minX = 0;
  float maxX = 0;
  float spriteHalfSize = 0;
  rt::Camera* clampCamera = nullptr;  // the main camera when unset
  rt::Transform* thisTransform = nullptr;
  rt::SpriteRenderer* targetSprite = nullptr;  // the one on the same object when unset

  void SetScreenClamp();
  void Awake() override;
  void LateUpdate() override;
};
