#pragma once
// The duck of the platform game: falls under gravity, bounces off the solid platforms it
// lands on, and is steered left and right a fixed step per frame.
#include <functional>

#include "minigame/MinigameEvents.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Rigidbody2D;
class Transform;
}  // namespace rt

class Bebek : public rt::Component {
 public:
  rt::Transform* followTransform = nullptr;  // followed instead of the input axis when set
  rt::Transform* thisTransform = nullptr;
  float moveSpeed = 0.1f;  // world units per frame at full input
  rt::Vec3 playerPos;
  rt::Rigidbody2D* bebekRigidbody = nullptr;
  float positionOffset = 65;
  bool isInvulnerable = false;
  rt::Notification<> OnDeadEvent;
  JumpPlatformEvent OnLastJumpPlatformEvent;
  rt::Notification<> OnGetCoinEvent;
  rt::Notification<> OnGetCoinPemoEvent;
  rt::Notification<> OnGetObstacleEvent;
  rt::Notification<> onJumpEvent;

  void ToggleMove(bool state) { _canMove = state; }
  bool canMove() const { return _canMove; }
  void SetFollowTransform(rt::Transform* toFollow) { followTransform = toFollow; }
  void SetInvulnerable(bool flag) { isInvulnerable = flag; }
  // Loses the duck: it stops, reports its loss and is destroyed.
  void Despawn();

  void AddDeadListener(std::function<void()> f) { OnDeadEvent.AddListener(std::move(f)); }
  void RemoveDeadListener() { OnDeadEvent.RemoveAllListeners(); }
  void AddJumpPlatformListener(std::function<void(rt::GameObject*)> f) { OnLastJumpPlatformEvent.AddListener(std::move(f)); }
  void RemoveJumpPlatformListener() { OnLastJumpPlatformEvent.RemoveAllListeners(); }
  void AddCoinListener(std::function<void()> f) { OnGetCoinEvent.AddListener(std::move(f)); }
  void RemoveCoinListener() { OnGetCoinEvent.RemoveAllListeners(); }
  void AddPemoCoinListener(std::function<void()> f) { OnGetCoinPemoEvent.AddListener(std::move(f)); }
  void RemovePemoCoinListener() { OnGetCoinPemoEvent.RemoveAllListeners(); }
  void AddCollideObstacleListener(std::function<void()> f) { OnGetObstacleEvent.AddListener(std::move(f)); }
  void RemoveObstacleListener() { OnGetObstacleEvent.RemoveAllListeners(); }

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;

 private:
  bool _canMove = false;
};
