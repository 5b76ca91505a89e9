#pragma once
// An obstacle that costs the player a life on contact. Harmless during its first second,
// and again from the moment it starts to leave until it is back in the pool.
#include <functional>

#include "minigame/IChangeObstacle.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"

namespace rt {
class Collider2D;
}

class ObstacleObject : public rt::Component, public IChangeObstacle {
 public:
  rt::Notification<> OnDamageAdded;
  rt::Notification<> OnObstacleDead;
  bool hasLifeTime = false;
  float obstacleLife = 5;
  float currentObstacleLife = 0;
  rt::Collider2D* obstacleCollider = nullptr;
  const rt::Prefab* objectToSwap = nullptr;

  void AddDamageListener(std::function<void()> callback) { OnDamageAdded.AddListener(std::move(callback)); }
  void RemoveDamageListener() { OnDamageAdded.RemoveAllListeners(); }
  void AddObstacleDeadListener(std::function<void()> callback) { OnObstacleDead.AddListener(std::move(callback)); }
  void RemoveDeadListener() { OnObstacleDead.RemoveAllListeners(); }

  void Despawn();
  void ChangeObject(const rt::Prefab* swapObject) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;

 private:
  void OnPlayerContact();
  void OnObstaclePermitChanged(bool permitted);
  rt::Routine ArmAfterFirstSecond();
  bool leaving_ = false;
};
