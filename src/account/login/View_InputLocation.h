#pragma once
// Fills a province drop-down list from the shared province names (each added name becomes a
// new option at the end; options are never removed) and mirrors the choice into a text field.
#include <memory>

#include "account/login/LocationData.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

class View_InputLocation : public rt::Component {
 public:
  rt::Ref<rt::Dropdown> locationDropdown;  // the one on this object when not set
  std::shared_ptr<LocationData> locationDataObject;
  rt::Ref<rt::InputField> locationInputField;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Notification<int>::ListenerId choice_ = 0;
  rt::Ref<rt::Dropdown> listened_;
};
