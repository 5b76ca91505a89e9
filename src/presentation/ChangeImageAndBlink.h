#pragma once
// Swaps an image's picture and makes it pulse (the HUD's low-time warning).
#include "platform/runtime/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

class ChangeImageAndBlink : public rt::Component {
 public:
  rt::Image* targetImage = nullptr;  // the image on the same object when unset
  rt::Sprite defaultImage;           // the target's picture when created
  rt::Sprite changeImage;
  rt::TweenRef blinkTween;

  void Awake() override;
  void StartChangeImage();
  void StartBlink();
  void SetDefaultImage();
  void StopBlink();
};
