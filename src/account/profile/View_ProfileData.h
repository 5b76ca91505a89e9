#pragma once
// The profile panel: the player's name, ID and home province.
#include <memory>

#include "account/profile/ProfileSO.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

class View_ProfileData : public rt::Component {
 public:
  std::shared_ptr<Orvik::ProfileSO> _profileData;
  rt::Ref<rt::Text> _userID;
  rt::Ref<rt::Text> _userName;
  rt::Ref<rt::Text> _domisili;

  // Binds the labels to the profile for as long as this view exists.
  void SetUp(std::shared_ptr<Orvik::ProfileSO> profileData);

  void Start() override { SetUp(_profileData); }
};
