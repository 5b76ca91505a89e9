#pragma once
// A close button for a pop-up: hides the pop-up's panel, animated, without a step in the
// back-button history.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Button;
class UIPanel;
}  // namespace rt

class PopUp_CloseButton : public rt::Component {
 public:
  // Scene values.
  rt::UIPanel* _popUp = nullptr;
  rt::Button* _closeButton = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void HidePopUp();

 private:
  rt::Notification<>::ListenerId click_ = 0;
};
