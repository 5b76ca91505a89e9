#pragma once
// The platforms of the duck's tower. Solid ones bounce a duck that comes down onto them;
// one of them carries an obstacle; the breaking one gives way under the duck.
#include "platform/animation/Animator.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"

class Platform : public rt::Component {
 public:
  void Awake() override;
  // Back to the pool at once (the bottom strip sends it by name).
  virtual void Despawn() = 0;
};

class Platform_True : public Platform {
 public:
  float jumpForce = 10;  // upward speed given to the duck, units per second
  rt::Notification<> onAddJumpForceEvent;

  void Despawn() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
};

class Platform_Obstacle : public Platform_True {
 public:
  const rt::Prefab* obstacleTemplate = nullptr;  // an ObstacleObject
  rt::Vec3 obstacleLocalPosition;

  void OnEnable() override;
};

class Platform_False : public Platform {
 public:
  rt::Animator* thisAnimator = nullptr;  // the one on this object when unset

  void Awake() override;
  void OnEnable() override;
  void Despawn() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;

 private:
  void Break(rt::GameObject& other);
  bool broken_ = false;
};
