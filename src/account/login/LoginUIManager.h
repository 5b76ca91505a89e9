#pragma once
// Enables the login and register buttons by what has been entered: a name (blanks count) and
// a province option with a text; registering also needs the agreement toggle on. Both
// province lists store their last chosen index in one shared value.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

class LoginUIManager : public rt::Component {
 public:
  rt::Ref<rt::InputField> login_Username;
  rt::Ref<rt::Dropdown> login_Provinsi;
  rt::Ref<rt::Button> button_Login;
  rt::Ref<rt::InputField> register_Username;
  rt::Ref<rt::Dropdown> register_Provinsi;
  rt::Ref<rt::Toggle> register_Agreement;
  rt::Ref<rt::Button> button_Register;
  std::int32_t currentDropDownValue = 0;

  void Start() override;
  void OnDestroy() override;

  void CheckLoginButton();
  void CheckRegisterButton();

 private:
  std::vector<std::function<void()>> detach_;
};
