/*
 * While movement is on, each frame turns either a followed transform or the two input axes into
 * one position for the elephant and one for the crosshair, then writes both. Awake has to run
 * before the first moving Update, because it fills the pointer that Update dereferences. Contacts
 * take another path: the crosshair component sorts them by tag into its own events, while
 * CollectCoin and CollideObstacle raise the elephant's events.
 */
#include "minigame/animals/Gajah.h"

#include <algorithm>

#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace {
constexpr float kFollowDrop = 35;  // subtracted from a followed target's y
}  // namespace

void Gajah::Awake() {
  thisTransform = &transform();
  positionOffset = 65;
}

void Gajah::Update() {
  if (!_canMove) return;
  const rt::Vec3 e = thisTransform->position();
  rt::Vec3 elephant, crosshair;
  if (targetFollow) {
    const rt::Vec3 t = targetFollow->position();
    // With a target the scaled sum is an absolute position, not a step: target x 0 plus offset 65
    // at moveSpeed 0.05 puts the elephant at x 3.25 before clamping.
    const float x = t.x + positionOffset, y = t.y - kFollowDrop;
    elephant = {x * moveSpeed, y * moveSpeed, 0};
    crosshair = {x * crossHairMoveSpeed, y * crossHairMoveSpeed, 0};
  } else {
    auto& input = rt::Input::Get();
    const float h = input.GetAxis("Horizontal"), v = input.GetAxis("Vertical");
    elephant = {e.x + h * moveSpeed, e.y + v * moveSpeed, 0};
    crosshair = {e.x + h * crossHairMoveSpeed, e.y + v * crossHairMoveSpeed, 0};
  }
  // An empty or inverted rectangle skips the clamp, which also meets std::clamp's demand that low
  // is not above high. The crosshair is not clamped, so it can pass the field's edge.
  if (fieldMin.x < fieldMax.x && fieldMin.y < fieldMax.y) {
    elephant.x = std::clamp(elephant.x, fieldMin.x, fieldMax.x);
    elephant.y = std::clamp(elephant.y, fieldMin.y, fieldMax.y);
  }
  thisTransform->SetPosition(elephant);
  if (crosshairTransform) crosshairTransform->SetPosition(crosshair);
}

void Gajah::PlayAnimation(const std::string& animationName) {
  if (_gajahAnimator) _gajahAnimator->Play(animationName);
}

void Gajah::PlayWaterAnimation(const std::string& waterAnimationName) {
  if (_waterAnimator) _waterAnimator->Play(waterAnimationName);
}

void Gajah::CollectCoin() { OnCoinCollected.Invoke(); }

void Gajah::CollideObstacle() {
  rt::Log::Info("Collide With Obstacle");
  OnCollideWithEnemy.Invoke();
}

void Crosshair_Gajah::OnTriggerEnter2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Coin"))
    OnGetCoinEvent.Invoke();
  else if (other.gameObject().CompareTag("Enemy"))
    OnGetObstacleEvent.Invoke();
}
