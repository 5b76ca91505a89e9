/*
 * Slides the butterfly along x while movement is on and sorts what it touches by tag into three
 * events. Trigger and collision callbacks share the same tag test, and destruction empties all
 * three listener lists.
 */
#include "minigame/animals/KupuKupu.h"

#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"

void KupuKupu::Awake() {
  thisTransform = &transform();
  positionOffset = 65;
}

void KupuKupu::Update() {
  if (!_canMove) return;
  const rt::Vec3 p = thisTransform->position();
  // A guide sets x absolutely: guide x 10 plus offset 65 at moveSpeed 1 gives 75. Without one, the
  // scaled axis value is a step added to the current x.
  const float x = followTransform ? (followTransform->position().x + positionOffset) * moveSpeed
                                  : p.x + rt::Input::Get().GetAxis("Horizontal") * moveSpeed;
  playerPos = {x, p.y, 0};
  thisTransform->SetPosition(playerPos);
}

void KupuKupu::OnDestroy() {
  OnCollideWithEnemy.RemoveAllListeners();
  OnCollideWithCoin.RemoveAllListeners();
  OnCollideWithPemo.RemoveAllListeners();
}

void KupuKupu::OnTriggerEnter2D(rt::Collider2D& other) { Touch(other.gameObject()); }
void KupuKupu::OnCollisionEnter2D(const rt::Collision2D& collision) { Touch(*collision.gameObject); }

void KupuKupu::Touch(const rt::GameObject& other) {
  if (other.CompareTag("Enemy"))
    OnCollideWithEnemy.Invoke();
  else if (other.CompareTag("Coin"))
    OnCollideWithCoin.Invoke();
  else if (other.CompareTag("Pemo"))
    OnCollideWithPemo.Invoke();
}
