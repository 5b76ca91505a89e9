/*
 * Drives the ball by setting its velocity outright: WakeBall launches it, a paddle hit redirects
 * it, and StopBall takes it out of the simulation. Launch and paddle hit both go through Scaled,
 * so the ball leaves at the set speed. The other tagged contacts are only passed on as
 * notifications.
 */
#include "minigame/animals/Ball.h"

#include <cmath>

#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/runtime/Engine.h"

namespace {
// Keeps the direction but sets the length: (3, 4) with length 10 gives (6, 8). A zero direction
// becomes straight up.
rt::Vec2 Scaled(rt::Vec2 direction, float length) {
  float n = direction.Length();
  return n > 0 ? direction * (length / n) : rt::Vec2{0, length};
}
}  // namespace

void Ball::Awake() {
  rb = gameObject().GetComponent<rt::Rigidbody2D>();
  thisTransform = &transform();
  // A new ball stays where it is placed until it is woken.
  if (rb) rb->SetBodyType(rt::RigidbodyType2D::Kinematic);
}

void Ball::WakeBall() {
  if (!rb) return;
  auto& random = rt::Engine::Get().random();
  float x = random.Range(-0.5f, 0.5f);
  float y = random.Range(0.5f, 1.0f);
  // StopBall switches simulation off, so a relaunch must switch it on again.
  rb->SetSimulated(true);
  rb->SetBodyType(rt::RigidbodyType2D::Dynamic);
  rb->SetVelocity(Scaled({x, y}, speed));
}

void Ball::StopBall() {
  if (!rb) return;
  rb->SetSimulated(false);
  rb->SetBodyType(rt::RigidbodyType2D::Kinematic);
  rb->SetVelocity({0, 0});
}

void Ball::OnCollisionEnter2D(const rt::Collision2D& collision) {
  const rt::GameObject& other = *collision.gameObject;
  if (other.CompareTag("Paddle")) {
    if (_ballAnimator) _ballAnimator->Play(_hitAnimation.name);
    float width = collision.collider->bounds().size().x;
    // Offset from the paddle's centre in paddle widths: 0.5 to the right on a width of 2 gives
    // 0.25, a slight lean to the right. A centre hit goes straight up.
    float dx = width > 0 ? (thisTransform->position().x - other.transform().position().x) / width : 0.0f;
    if (rb) rb->SetVelocity(Scaled({dx, 1}, speed));
  } else if (other.CompareTag("Respawn")) {
    onBallDeadEvent.Invoke();
  } else if (other.CompareTag("Coin")) {
    onCoinCollectedEvent.Invoke();
  } else if (other.CompareTag("Enemy")) {
    onCollideWithObstacle.Invoke();
  }
}
