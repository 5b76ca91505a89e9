/*
 * While movement is on, each frame places the fish and its crosshair, from a followed transform
 * when one is set and from the input axes otherwise. Awake must run first, since Update
 * dereferences the transform it stores. The water calls only set animator triggers and leave
 * movement alone. Trigger and collision contacts of the crosshair both end in one tag test, so
 * either kind raises the same events.
 */
#include "minigame/animals/Ikan.h"

#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void Ikan::Awake() {
  thisTransform = &transform();
  positionOffset = 65;
}

void Ikan::Update() {
  if (!_canMove) return;
  const rt::Vec3 fish = thisTransform->position();
  rt::Vec3 fishTo, crosshairTo;
  if (targetFollow) {
    const rt::Vec3 t = targetFollow->position();
    // Both results are absolute positions with separate y offsets: with the default fields, a
    // target y of 100 gives the fish (100 + 0) * 0.05 = 5 and the crosshair (100 - 65) * 1 = 35.
    fishTo = {(t.x + positionOffset) * moveSpeed, (t.y + yOffset) * moveSpeed, 0};
    crosshairTo = {(t.x + positionOffset) * crossHairMoveSpeed, (t.y - crosshairYOffset) * crossHairMoveSpeed, 0};
  } else {
    // Fixed steps per frame; the crosshair sits on the fish when there is no input.
    auto& input = rt::Input::Get();
    const float h = input.GetAxis("Horizontal"), v = input.GetAxis("Vertical");
    fishTo = {fish.x + h * moveSpeed, fish.y + v * moveSpeed, 0};
    crosshairTo = {fish.x + h * crossHairMoveSpeed, fish.y + v * crossHairMoveSpeed, 0};
  }
  thisTransform->SetPosition(fishTo);
  if (crosshairTransform) crosshairTransform->SetPosition(crosshairTo);
}

void Ikan::StartWater() {
  if (waterAnimation) waterAnimation->SetTrigger("WaterStart");
}

void Ikan::StopWater() {
  if (waterAnimation) waterAnimation->SetTrigger("WaterIdle");
}

void Ikan::CollectCoin() { OnCoinCollected.Invoke(); }

void Ikan::CollideObstacle() {
  rt::Log::Info("Collide With Obstacle");
  OnCollideWithEnemy.Invoke();
}

void Crosshair_Ikan::OnTriggerEnter2D(rt::Collider2D& other) { Touch(other.gameObject()); }
void Crosshair_Ikan::OnCollisionEnter2D(const rt::Collision2D& collision) { Touch(*collision.gameObject); }

void Crosshair_Ikan::Touch(const rt::GameObject& other) {
  // One call raises at most one event; objects with neither tag are ignored.
  if (other.CompareTag("Coin"))
    OnGetCoinEvent.Invoke();
  else if (other.CompareTag("Enemy"))
    OnGetObstacleEvent.Invoke();
}
