#pragma once
// A balloon of the fish game: it inflates while the crosshair (tagged "Player") is on it and
// shrinks by itself otherwise; at size 1 it pops, at size 0 it is lost. The rates are per
// frame, not per second.
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"

namespace rt {
class Animator;
class Transform;
}  // namespace rt

class Baloon : public rt::Component {
 public:
  static constexpr float kFillPerFrame = 0.01f;
  static constexpr float kShrinkPerFrame = 0.001f;

  rx::BoolReactiveProperty isFilling{false};
  float currentFillValue = 0.1f;
  rt::Transform* baloonImage = nullptr;  // scaled uniformly to currentFillValue
  rt::Animator* ballonAnimator = nullptr;
  bool isFull = false;
  float minStartSize = 0.3f, maxStartSize = 0.4f;
  rt::Notification<> onBaloonPopSuccess;
  rt::Notification<> onBaloonPopFailed;
  rt::Notification<> onBaloonStartFillEvent;
  rt::Notification<> onBaloonFinishFillEvent;

  void AddPopSuccessListener(std::function<void()> callback) {
    if (callback) onBaloonPopSuccess.AddListener(std::move(callback));
  }
  void AddPopFailedListener(std::function<void()> callback) {
    if (callback) onBaloonPopFailed.AddListener(std::move(callback));
  }
  // Changes the size by `d`; pops at 1 or more, is lost at 0 or less.
  void Fill(float d);
  bool ended() const { return ended_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnTriggerExit2D(rt::Collider2D& other) override;

 private:
  void End(bool success);
  rx::Subscription inflating_;
  bool ended_ = false;
};
