#pragma once
// The butterfly: flies at a fixed height and moves only sideways, following its guide or the
// "Horizontal" input axis. It reports the bees, coins and mascot it touches.
#include <functional>

#include "minigame/IObstacleListener.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"

class KupuKupu : public rt::Component, public IObstacleListener {
 public:
  rt::Transform* thisTransform = nullptr;
  float moveSpeed = 1;  // world units per frame at full input
  rt::Notification<> OnCollideWithEnemy;
  rt::Notification<> OnCollideWithCoin;
  rt::Notification<> OnCollideWithPemo;
  rt::Transform* followTransform = nullptr;  // none: the input axis steers
  rt::Vec3 playerPos;
  float positionOffset = 65;

  void SetTargetFollow(rt::Transform* target) { followTransform = target; }
  void ToggleMove(bool state) { _canMove = state; }
  bool canMove() const { return _canMove; }
  void AddCoinListener(std::function<void()> callback) { OnCollideWithCoin.AddListener(std::move(callback)); }
  void AddHitPemoListener(std::function<void()> callback) { OnCollideWithPemo.AddListener(std::move(callback)); }
  void AddObstacleListener(std::function<void()> callback) override { OnCollideWithEnemy.AddListener(std::move(callback)); }
  void RemoveObstacleListener() override { OnCollideWithEnemy.RemoveAllListeners(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;

 private:
  void Touch(const rt::GameObject& other);
  bool _canMove = false;
};
