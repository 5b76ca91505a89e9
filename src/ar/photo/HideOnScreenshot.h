#pragma once
// Keeps the booth's controls (and the sticker tips) out of a captured photo: hidden when a
// capture begins, the controls shown again when it ends.
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"
#include "platform/ui_panels/Panels.h"

class HideOnScreenshot : public rt::Component {
 public:
  rt::Ref<rt::UIPanel> uiButtonsElement;
  rt::Ref<rt::GameObject> stickerTips;  // may be unassigned

  void OnEnable() override;
  void OnDisable() override;
  void HideUIElement();
  void ShowUIElement();

 private:
  rt::Notification<>::ListenerId begins_ = 0, ends_ = 0;
};
