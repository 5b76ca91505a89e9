#pragma once
// Base of a button component that reacts to its own clicks while it is active.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

class View_Button : public rt::Component {
 public:
  rt::Button* Button() const { return _button; }

  virtual void onButtonClicked() {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  rt::Button* _button = nullptr;
  rt::RectTransform* _rectTransform = nullptr;

 private:
  rt::Notification<>::ListenerId listener_ = 0;
};
