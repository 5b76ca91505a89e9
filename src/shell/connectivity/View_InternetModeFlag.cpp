/*
 * Follows the shared connectivity mode: Online enables the button, its graphic and the additional
 * objects, and Offline turns them off.
 */
#include "shell/connectivity/View_InternetModeFlag.h"

#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"

void View_InternetModeFlag::Awake() { thisButton = gameObject().GetComponent<rt::Button>(); }

void View_InternetModeFlag::Start() {
  if (!_internetStatusData) {
    rt::Log::Warning("[View_InternetModeFlag] no connectivity mode set on '" + gameObject().name() + "'");
    return;
  }
  // The callback holds a plain this, so AddTo ties the subscription's life to the component.
  _internetStatusData->InternetMode()
      .Subscribe([this](InternetMode mode) { Apply(mode == InternetMode::Online); })
      .AddTo(*this);
}

void View_InternetModeFlag::Apply(bool online) {
  // The button and each listed object may be missing, and those are skipped.
  if (auto* button = thisButton.get()) {
    button->interactable = online;
    // The button's target graphic is the picture on its own object.
    if (auto* graphic = button->gameObject().GetComponent<rt::Graphic>()) graphic->SetEnabled(online);
  }
  for (auto& object : additionalObjectToHide)
    if (auto* o = object.get()) o->SetActive(online);
}
