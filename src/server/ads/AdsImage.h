#pragma once
// Sits on the banner page template and shows one picture.
#include "platform/image/Image.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class AdsImage : public rt::Component {
 public:
  // The image widget showing the picture; the one on the same object when not set.
  rt::Ref<rt::Image> targetImage;

  void Awake() override;
  void Setup(const rt::Sprite& sprite);
};
