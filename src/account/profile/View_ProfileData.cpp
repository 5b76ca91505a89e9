/*
 * Copies the shared profile's values into the panel's labels and keeps them following later
 * changes. Without a profile it logs a warning and binds nothing.
 */
#include "account/profile/View_ProfileData.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace {
void Write(const rt::Ref<rt::Text>& label, const std::string& text) {
  if (auto* l = label.get()) l->text = text;
}
}  // namespace

void View_ProfileData::SetUp(std::shared_ptr<Orvik::ProfileSO> profileData) {
  _profileData = std::move(profileData);
  if (!_profileData) {
    rt::Log::Warning("[View_ProfileData] no profile set on '" + gameObject().name() + "'");
    return;
  }
  auto& profile = *_profileData;
  // The callbacks capture this view, and the shared profile can outlive it, so AddTo ends each
  // subscription together with the view.
  profile.Domisili().Subscribe([this](const std::string& v) { Write(_domisili, v); }).AddTo(*this);
  profile.UserName().Subscribe([this](const std::string& v) { Write(_userName, v); }).AddTo(*this);
  // The ID label follows the player ID, the value the server knows the player by.
  profile.UserId().Subscribe([this](const std::string& v) { Write(_userID, v); }).AddTo(*this);
  Write(_userName, profile.UserName().Value());
  Write(_domisili, profile.Domisili().Value());
}
