#pragma once
// Moves, resizes and turns a placed sticker by hand: dragging moves it, the wheel (a pinch on
// a phone) scales it, the wheel with Shift or Control (a two-finger turn) turns it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Math.h"

namespace rt {
class PointerEvents;
}

class StickerGestures : public rt::Component {
 public:
  float scaleStep = 1.1f;  // size factor per wheel notch
  float minScale = 0.4f, maxScale = 3.0f;
  float turnStep = 10;  // degrees per wheel notch, counter-clockwise away from the user

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Move(rt::Vec2 by);
  void Scale(float notches);
  void Turn(float notches);

 private:
  rt::Ref<rt::PointerEvents> pointer_;
  rt::Notification<rt::Vec2>::ListenerId drag_ = 0;
  rt::Notification<float>::ListenerId scroll_ = 0, turn_ = 0;
};
