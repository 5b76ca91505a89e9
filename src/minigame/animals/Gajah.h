#pragma once
// The elephant of the washing game and its crosshair, the point where its water spray lands:
// the elephant walks by the input axes a fixed step per frame, the crosshair sits ahead of it
// in the direction of the input.
#include <functional>
#include <string>

#include "minigame/IObstacleListener.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Transform;
}

class Gajah : public rt::Component, public IObstacleListener {
 public:
  rt::Transform* thisTransform = nullptr;
  float moveSpeed = 0.05f;          // world units per frame at full input
  float crossHairMoveSpeed = 1.5f;  // crosshair's distance ahead at full input
  rt::Transform* targetFollow = nullptr;
  float positionOffset = 65;
  rt::Transform* crosshairTransform = nullptr;
  rt::Animator* _gajahAnimator = nullptr;
  rt::Animator* _waterAnimator = nullptr;
  rt::Notification<> OnCoinCollected;
  rt::Notification<> OnCollideWithEnemy;
  // The elephant is kept inside this rectangle of the field (no bounds when min == max).
  rt::Vec2 fieldMin, fieldMax;

  void ToggleMove(bool state) { _canMove = state; }
  bool canMove() const { return _canMove; }
  void SetTargetFollow(rt::Transform* target) { targetFollow = target; }
  void PlayAnimation(const std::string& animationName);
  void PlayWaterAnimation(const std::string& waterAnimationName);
  void CollectCoin();
  void CollideObstacle();

  void AddCoinCollectedListener(std::function<void()> f) { OnCoinCollected.AddListener(std::move(f)); }
  void RemoveCoinCollectedListener() { OnCoinCollected.RemoveAllListeners(); }
  void AddObstacleListener(std::function<void()> f) override { OnCollideWithEnemy.AddListener(std::move(f)); }
  void RemoveObstacleListener() override { OnCollideWithEnemy.RemoveAllListeners(); }

  void Awake() override;
  void Update() override;

 private:
  bool _canMove = false;
};

// The crosshair's contact detector.
class Crosshair_Gajah : public rt::Component {
 public:
  rt::Notification<> OnGetCoinEvent;
  rt::Notification<> OnGetObstacleEvent;

  void OnTriggerEnter2D(rt::Collider2D& other) override;
};
