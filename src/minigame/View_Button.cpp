/*
 * Routes clicks to onButtonClicked between OnEnable and OnDisable; Awake must have found the
 * button first.
 */
#include "minigame/View_Button.h"

#include "platform/runtime/GameObject.h"

void View_Button::Awake() {
  _button = gameObject().GetComponent<rt::Button>();
  _rectTransform = gameObject().GetComponent<rt::RectTransform>();
}

void View_Button::OnEnable() {
  if (_button) listener_ = _button->onClick.AddListener([this] { onButtonClicked(); });
}

void View_Button::OnDisable() {
  if (_button && listener_) _button->onClick.RemoveListener(listener_);
  // Zero means no listener is held.
  listener_ = 0;
}
