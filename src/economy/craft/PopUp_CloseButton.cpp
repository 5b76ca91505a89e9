/*
 * Ties a button's click to hiding one pop-up panel for as long as the component is enabled.
 */
#include "economy/craft/PopUp_CloseButton.h"

#include <utility>

#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"

void PopUp_CloseButton::OnEnable() {
  if (_closeButton) click_ = _closeButton->onClick.AddListener([this] { HidePopUp(); });
}

void PopUp_CloseButton::OnDisable() {
  // The exchange leaves 0 behind, so the id of a removed listener is not kept.
  if (_closeButton) _closeButton->onClick.RemoveListener(std::exchange(click_, 0));
}

void PopUp_CloseButton::HidePopUp() {
  if (!_popUp) return;
  rt::PanelService::Get().ShowHide({}, {_popUp->key()}, /*addToHistory=*/false);
}
