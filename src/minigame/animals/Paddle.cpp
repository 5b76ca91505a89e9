/*
 * Moves the paddle sideways each frame while movement is allowed, either after a followed
 * transform or by the input axis, and plays the hit animation when the player's object strikes it.
 */
#include "minigame/animals/Paddle.h"

#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"

void Paddle::Awake() {
  thisTransform = &transform();
  // Replaces any offset set before Awake.
  positionOffset = 65;
}

void Paddle::Update() {
  if (!_canMove) return;
  rt::Vec3 p = thisTransform->position();
  // A followed x of -60 gives (-60 + 65) * 1 = 5, an absolute place; the axis instead adds to the
  // current x.
  float x = followTransform ? (followTransform->position().x + positionOffset) * paddleSpeed
                            : p.x + rt::Input::Get().GetAxis("Horizontal") * paddleSpeed;
  playerPos = {x, p.y, 0};
  thisTransform->SetPosition(playerPos);
}

void Paddle::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (collision.gameObject->CompareTag("Player") && paddleAnimator) paddleAnimator->Play(paddleHitAnimation.name);
}
