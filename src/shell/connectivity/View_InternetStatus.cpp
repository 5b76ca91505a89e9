/*
 * Binds a picture to the connectivity mode: Start subscribes, and each delivered mode reaches
 * UpdateImage as true for Online and false for any other value.
 */
#include "shell/connectivity/View_InternetStatus.h"

#include "platform/runtime/Log.h"

void View_InternetStatus::UpdateImage(bool status) {
  if (auto* image = internetStatusImage.get()) image->sprite = status ? onlineImage : offlineImage;
}

void View_InternetStatus::Start() {
  if (!_internetMode) {
    rt::Log::Warning("[View_InternetStatus] no connectivity mode set on '" + gameObject().name() + "'");
    return;
  }
  _internetMode->InternetMode()
      .Subscribe([this](InternetMode mode) { UpdateImage(mode == InternetMode::Online); })
      .AddTo(*this);
}
