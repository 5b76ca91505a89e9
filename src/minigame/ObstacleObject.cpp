/*
 * Runs an obstacle from one enable to the next: the collider starts off, a coroutine switches it
 * on, and player contact, age or a permit change ends in Despawn. Despawn reports the death, drops
 * the listeners and hands the object to the pool, with leaving_ limiting that last step to once
 * per enable. Listeners must therefore be added again for each use.
 */
#include "minigame/ObstacleObject.h"

#include "minigame/EventController.h"
#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace {
constexpr float kHarmlessSeconds = 1.0f;
constexpr float kReturnDelay = 0.15f;
}  // namespace

void ObstacleObject::Awake() {
  obstacleCollider = gameObject().GetComponent<rt::Collider2D>();
  OfferOperation("Despawn", [this] { Despawn(); });
}

rt::Routine ObstacleObject::ArmAfterFirstSecond() {
  co_await rt::WaitSeconds(kHarmlessSeconds);
  if (obstacleCollider) obstacleCollider->SetEnabled(true);
}

void ObstacleObject::OnEnable() {
  leaving_ = false;
  if (obstacleCollider) obstacleCollider->SetEnabled(false);
  currentObstacleLife = 0;
  StartCoroutine(ArmAfterFirstSecond());
  EventController::OnObstaclePermitChangedEvent.Subscribe(this, &ObstacleObject::OnObstaclePermitChanged);
}

void ObstacleObject::OnDisable() {
  EventController::OnObstaclePermitChangedEvent.Unsubscribe(this, &ObstacleObject::OnObstaclePermitChanged);
}

void ObstacleObject::Update() {
  if (!hasLifeTime) return;
  currentObstacleLife += rt::Time::deltaTime();
  if (currentObstacleLife >= obstacleLife) {
    // Restarting the count keeps the frames of the return delay from calling Despawn again, given
    // the default life of 5 seconds.
    currentObstacleLife = 0;
    Despawn();
  }
}

void ObstacleObject::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (collision.gameObject->CompareTag("Player")) OnPlayerContact();
}

void ObstacleObject::OnTriggerEnter2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) OnPlayerContact();
}

void ObstacleObject::OnPlayerContact() {
  // Damage has to be reported first, because Despawn removes the damage listeners.
  OnDamageAdded.Invoke();
  Despawn();
}

void ObstacleObject::Despawn() {
  OnObstacleDead.Invoke();
  if (obstacleCollider) obstacleCollider->SetEnabled(false);
  // The first-second step must not arm the collider again while the obstacle leaves.
  StopAllCoroutines();
  RemoveDeadListener();
  RemoveDamageListener();
  if (leaving_) return;  // already on its way back to the pool
  leaving_ = true;
  rt::Engine::Get().pool().Despawn(gameObject(), kReturnDelay);
}

// The flag is ignored, so granting and withdrawing the permit both swap the obstacle.
void ObstacleObject::OnObstaclePermitChanged(bool) { ChangeObject(objectToSwap); }

void ObstacleObject::ChangeObject(const rt::Prefab* swapObject) {
  // Without a replacement the obstacle stays as it is, its coroutine included.
  if (!swapObject) {
    rt::Log::Warning("Obstacle '" + gameObject().name() + "' has nothing to turn into");
    return;
  }
  StopAllCoroutines();
  rt::Transform* parent = transform().parent();
  rt::Vec3 local = transform().localPosition();
  auto& copy = rt::Engine::Get().pool().Spawn(*swapObject, transform().position(), rt::Quat::Identity(), parent);
  copy.transform().SetLocalPosition(local);
  Despawn();
}
