#pragma once
// The fish game's player: a fish that swims in four directions and a crosshair, where its
// water jet lands, placed ahead of it in the direction of the input.
#include <functional>

#include "minigame/IObstacleListener.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Animator;
class Transform;
}  // namespace rt

class Ikan : public rt::Component, public IObstacleListener {
 public:
  rt::Transform* thisTransform = nullptr;
  float moveSpeed = 0.05f;          // world units per frame at full input
  float crossHairMoveSpeed = 1.0f;  // world units ahead of the fish at full input
  float yOffset = 0;                // added to the follow target's y for the fish
  float crosshairYOffset = 65;      // taken from the follow target's y for the crosshair
  rt::Transform* targetFollow = nullptr;  // followed instead of the input axes when set
  float positionOffset = 65;
  rt::Transform* crosshairTransform = nullptr;
  rt::Animator* waterAnimation = nullptr;
  rt::Notification<> OnCoinCollected;
  rt::Notification<> OnCollideWithEnemy;

  void ToggleMove(bool state) { _canMove = state; }
  bool canMove() const { return _canMove; }
  void SetTargetFollow(rt::Transform* target) { targetFollow = target; }
  void StartWater();
  void StopWater();
  void CollectCoin();
  void CollideObstacle();

  void AddCoinCollectedListener(std::function<void()> callback) { OnCoinCollected.AddListener(std::move(callback)); }
  void RemoveCoinCollectedListener() { OnCoinCollected.RemoveAllListeners(); }
  void AddObstacleListener(std::function<void()> callback) override { OnCollideWithEnemy.AddListener(std::move(callback)); }
  void RemoveObstacleListener() override { OnCollideWithEnemy.RemoveAllListeners(); }

  void Awake() override;
  void Update() override;

 private:
  bool _canMove = true;
};

// The crosshair's contact detector: reports the coins and obstacles it reaches.
class Crosshair_Ikan : public rt::Component {
 public:
  rt::Notification<> OnGetCoinEvent;
  rt::Notification<> OnGetObstacleEvent;

  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;

 private:
  void Touch(const rt::GameObject& other);
};
