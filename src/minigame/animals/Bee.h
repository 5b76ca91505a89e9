#pragma once
// A bee of the butterfly game: an obstacle (tagged "Enemy") that flies by its motor, dies on
// touching the butterfly, and turns into its replacement whenever the obstacle permission
// changes.
#include "minigame/IChangeObstacle.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"

namespace rt {
class Animator;
class Collider2D;
}  // namespace rt
class VerticalMoveMotor;

class Bee : public rt::Component, public IChangeObstacle {
 public:
  rt::Animator* _beeAnimator = nullptr;  // states "Fly" and "Dead"
  rt::Collider2D* _beeCollider = nullptr;
  VerticalMoveMotor* _moveMotor = nullptr;
  const rt::Prefab* objectToSwap = nullptr;

  void ChangeObject(const rt::Prefab* swapObject) override;
  void ToggleCollider(bool state);
  void Despawn();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;

 private:
  void OnObstaclePermitChanged(bool permitted);
  void OnPlayerContact();
};
