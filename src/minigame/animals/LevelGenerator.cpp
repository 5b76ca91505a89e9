/*
 * Builds a random tower of platform copies once at start, and separately steers a body by turning
 * per-frame input into velocity at each physics step.
 */
#include "minigame/animals/LevelGenerator.h"

#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void LevelGenerator::Start() {
  if (!platformTemplate) return;
  auto& random = rt::Engine::Get().random();
  rt::Vec3 at = transform().position();
  for (std::int32_t i = 0; i < numberOfPlatforms; ++i) {
    // Height accumulates from copy to copy, while x is drawn afresh around 0, not around the
    // generator's own x.
    at.y += random.Range(minY, maxY);
    at.x = random.Range(-levelWidth, levelWidth);
    rt::GameObject& o = platformTemplate->Instantiate(gameObject().scene());
    o.transform().SetPosition(at);
    o.SetActive(true);
  }
}

void Player::Awake() { rb_ = gameObject().GetComponent<rt::Rigidbody2D>(); }

void Player::Update() { movement_ = rt::Input::Get().GetAxis("Horizontal") * movementSpeed; }

void Player::FixedUpdate() {
  if (!rb_) return;
  // The current y velocity is written back so that falling and jumping carry on undisturbed.
  rb_->SetVelocity({movement_, rb_->velocity().y});
}
