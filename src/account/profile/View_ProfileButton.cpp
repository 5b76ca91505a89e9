/*
 * Shows the profile's name on a label and follows later changes; without a profile it logs a
 * warning and leaves the label alone.
 */
#include "account/profile/View_ProfileButton.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void View_ProfileButton::SetUp(std::shared_ptr<Orvik::ProfileSO> profileData) {
  _profileData = std::move(profileData);
  if (!_profileData) {
    rt::Log::Warning("[View_ProfileButton] no profile set on '" + gameObject().name() + "'");
    return;
  }
  _profileData->UserName().Subscribe([this](const std::string& name) { WriteName(name); }).AddTo(*this);
  // Shows the current name without waiting for a change.
  WriteName(_profileData->UserName().Value());
}

void View_ProfileButton::WriteName(const std::string& name) {
  if (auto* label = buttonProfileView.get()) label->text = name;
}
