#pragma once
// The turtle game's ball: bounces between the walls and the paddle, collects coins, and
// reports the bottom strip and obstacles it runs into.
#include <functional>

#include "minigame/IObstacleListener.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Rigidbody2D;
class Transform;
}  // namespace rt

class Ball : public rt::Component, public IObstacleListener {
 public:
  float speed = 5;  // world units per second
  rt::Rigidbody2D* rb = nullptr;
  rt::Transform* thisTransform = nullptr;
  rt::Notification<> onBallDeadEvent;
  rt::Notification<> onCoinCollectedEvent;
  rt::Notification<> onCollideWithObstacle;
  rt::Animator* _ballAnimator = nullptr;
  rt::AnimationClip _hitAnimation;

  // Launches the ball upward, at most about 45 degrees from vertical.
  void WakeBall();
  // Freezes the ball where it is.
  void StopBall();

  void AddListener(std::function<void()> callback) { onBallDeadEvent.AddListener(std::move(callback)); }
  void RemoveListener() { onBallDeadEvent.RemoveAllListeners(); }
  void AddCollectCoinListener(std::function<void()> callback) { onCoinCollectedEvent.AddListener(std::move(callback)); }
  void RemoveCollectCoinListener() { onCoinCollectedEvent.RemoveAllListeners(); }
  void AddObstacleListener(std::function<void()> callback) override { onCollideWithObstacle.AddListener(std::move(callback)); }
  void RemoveObstacleListener() override { onCollideWithObstacle.RemoveAllListeners(); }

  void Awake() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
};
