#pragma once
// A thrown biscuit: every time the pool hands it out it is thrown forward and up with a fixed
// impulse; its first contact switches its collider off, so it hits at most once.
#include "minigame/View_CollidedObject.h"
#include "platform/runtime/Math.h"
#include "shared/SharedTypes.h"

namespace rt {
class Rigidbody3D;
class Collider3D;
}  // namespace rt

class View_BiscuitObject : public View_CollidedObject {
 public:
  // The throw's impulse along the world axes (N·s): velocity changes by it over the mass.
  static constexpr rt::Vec3 kThrowDirection{0, 0.5f, 1};
  static constexpr float kThrowStrength = 300;

  ZUPType tipeZup = ZUPType::BISKUIT;
  rt::Rigidbody3D* _rigidbody = nullptr;  // found on the object when not set
  rt::Collider3D* _collider = nullptr;    // found on the object when not set

  ZUPType TipeZup() const { return tipeZup; }

  void MoveForward();
  void onObjectCollided(const rt::Collision3D& other) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};
