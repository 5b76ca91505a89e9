/*
 * Takes a pooled bee through flying, dying and being replaced. OnEnable restores the collider,
 * motor and animation that OnPlayerContact changes before it schedules Despawn. A permit change
 * instead spawns the replacement and returns the bee without that wait. OnDisable drops the
 * subscription and the pending call, so nothing carries over into the next use.
 */
#include "minigame/animals/Bee.h"

#include "minigame/EventController.h"
#include "minigame/animals/VerticalMoveMotor.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {
constexpr float kDeadSeconds = 0.5f;  // the "Dead" animation before the bee leaves
}

void Bee::Awake() {
  _beeCollider = gameObject().GetComponent<rt::Collider2D>();
  // A motor set beforehand is kept; the lookup is only a fallback.
  if (!_moveMotor) _moveMotor = gameObject().GetComponent<VerticalMoveMotor>();
  OfferOperation("Despawn", [this] { Despawn(); });
}

void Bee::OnEnable() {
  ToggleCollider(true);
  if (_moveMotor) _moveMotor->StartMove();
  if (_beeAnimator) _beeAnimator->Play("Fly");
  EventController::OnObstaclePermitChangedEvent.Subscribe(this, &Bee::OnObstaclePermitChanged);
}

void Bee::OnDisable() {
  EventController::OnObstaclePermitChangedEvent.Unsubscribe(this, &Bee::OnObstaclePermitChanged);
  // A sting's pending return must not take back this bee once the pool hands it out again.
  CancelInvoke("Despawn");
}

void Bee::ToggleCollider(bool state) {
  if (_beeCollider) _beeCollider->SetEnabled(state);
}

void Bee::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }

void Bee::OnTriggerEnter2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) OnPlayerContact();
}

void Bee::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (collision.gameObject->CompareTag("Player")) OnPlayerContact();
}

void Bee::OnPlayerContact() {
  // The collider goes off first so that the dying bee causes no further contacts while the
  // animation plays.
  ToggleCollider(false);
  if (_moveMotor) _moveMotor->StopMove();
  if (_beeAnimator) _beeAnimator->Play("Dead");
  // Scheduled by name; CancelInvoke in OnDisable must use the same name.
  Invoke("Despawn", kDeadSeconds);
}

void Bee::OnObstaclePermitChanged(bool) {
  rt::Log::Info("Change Object");
  // Runs for either value of the flag.
  ChangeObject(objectToSwap);
}

void Bee::ChangeObject(const rt::Prefab* swapObject) {
  StopAllCoroutines();
  if (!swapObject) {
    rt::Log::Warning("Bee '" + gameObject().name() + "' has nothing to turn into");
    return;
  }
  const rt::Vec3 local = transform().localPosition();
  rt::Transform* parent = transform().parent();
  auto& copy = rt::Engine::Get().pool().Spawn(*swapObject, local, rt::Quat::Identity(), parent);
  // Set relative to the parent, so the copy takes the bee's place even if the parent is away from
  // the origin.
  copy.transform().SetLocalPosition(local);
  const rt::Vec3 at = copy.transform().position();
  rt::Trace::Emit("bee_swapped", {{"x", at.x}, {"y", at.y}});
  Despawn();
}
