/*
 * Steers the duck sideways in Update and turns its contacts into notifications chosen by tag.
 * Movement waits for ToggleMove(true), and Despawn ends it again before reporting the loss and
 * destroying the object.
 */
#include "minigame/animals/Bebek.h"

#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"

void Bebek::Awake() {
  thisTransform = &transform();
  bebekRigidbody = gameObject().GetComponent<rt::Rigidbody2D>();
  positionOffset = 65;
  OfferOperation("Despawn", [this] { Despawn(); });
}

void Bebek::Update() {
  if (!_canMove) return;
  rt::Vec3 p = thisTransform->localPosition();
  // With a follow target at x 10 and the default values, x becomes (10 + 65) * 0.1 = 7.5;
  // otherwise full input adds 0.1 per frame.
  float x = followTransform ? (followTransform->position().x + positionOffset) * moveSpeed
                            : p.x + rt::Input::Get().GetAxis("Horizontal") * moveSpeed;
  // Height is passed through unchanged, so steering does not disturb the fall.
  playerPos = {x, p.y, 0};
  thisTransform->SetLocalPosition(playerPos);
}

void Bebek::OnTriggerEnter2D(rt::Collider2D& other) {
  rt::GameObject& o = other.gameObject();
  if (o.CompareTag("Respawn"))
    Despawn();
  else if (o.CompareTag("Coin"))
    OnGetCoinEvent.Invoke();
  else if (o.CompareTag("Pemo"))
    OnGetCoinPemoEvent.Invoke();
  else if (o.CompareTag("Enemy") && !isInvulnerable)
    OnGetObstacleEvent.Invoke();
}

void Bebek::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (!collision.gameObject->CompareTag("JumpPlatform")) return;
  onJumpEvent.Invoke();
  OnLastJumpPlatformEvent.Invoke(collision.gameObject);
}

void Bebek::Despawn() {
  _canMove = false;
  OnDeadEvent.Invoke();
  Destroy(gameObject());
}
