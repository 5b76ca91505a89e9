#pragma once
// A patch of dirt on the elephant's field: while the crosshair holds it, it is washed a fixed
// step per frame, fading as it goes; clean, it reports so and leaves half a second later.
#include <cstdint>
#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"

namespace rt {
class SpriteRenderer;
}

class Dirt : public rt::Component {
 public:
  rx::BoolReactiveProperty isBeingCleaned{false};
  bool canBeCleaned = true;
  rt::SpriteRenderer* _dirtImage = nullptr;
  rt::Notification<> onDirtCleaned;
  rt::Notification<> onDirtAwaked;
  float currentCleanValue = 0;  // 0 dirty .. 1 clean

  // A missing callback is ignored.
  void AddCleanedListener(std::function<void()> callback);
  // One frame's washing.
  void Clean();

  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;
  void OnTriggerExit2D(rt::Collider2D& other) override;

 private:
  std::uint64_t lastCleanFrame_ = ~std::uint64_t(0);
};
