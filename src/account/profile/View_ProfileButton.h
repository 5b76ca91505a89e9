#pragma once
// The menu button's label that shows the player's name.
#include <memory>

#include "account/profile/ProfileSO.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

class View_ProfileButton : public rt::Component {
 public:
  rt::Ref<rt::Text> buttonProfileView;
  std::shared_ptr<Orvik::ProfileSO> _profileData;

  // Binds the label to the profile's name for as long as this view exists.
  void SetUp(std::shared_ptr<Orvik::ProfileSO> profileData);

  void Start() override { SetUp(_profileData); }

 private:
  void WriteName(const std::string& name);
};
