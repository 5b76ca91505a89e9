#pragma once
// Swaps a status picture with the connectivity mode.
#include <memory>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"
#include "shell/connectivity/InternetStatusMode.h"

class View_InternetStatus : public rt::Component {
 public:
  rt::Sprite onlineImage;
  rt::Sprite offlineImage;
  rt::Ref<rt::Image> internetStatusImage;
  std::shared_ptr<InternetStatusMode> _internetMode;

  // true shows onlineImage, false offlineImage.
  void UpdateImage(bool status);

  void Start() override;
};
