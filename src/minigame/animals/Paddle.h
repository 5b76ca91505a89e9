#pragma once
// The paddle the player moves left and right, a fixed step per frame.
#include "platform/animation/Animator.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {
class Transform;
}

class Paddle : public rt::Component {
 public:
  rt::Transform* thisTransform = nullptr;
  float paddleSpeed = 1;  // world units per frame at full input
  rt::Vec3 playerPos;
  rt::Animator* paddleAnimator = nullptr;
  rt::AnimationClip paddleHitAnimation;
  rt::Transform* followTransform = nullptr;  // followed instead of the input axis when set
  float positionOffset = 0;

  void ToggleMovement(bool state) { _canMove = state; }
  bool canMove() const { return _canMove; }

  void Awake() override;
  void Update() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;

 private:
  bool _canMove = false;
};
