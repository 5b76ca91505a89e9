#pragma once
// The login scene's logic: the online/offline choice, the login and registration forms and
// their server requests, the province list, guest play, the main menu, and the exit
// confirmation on the back key when there is nowhere left to go back to.
#include <memory>
#include <string>
#include <vector>

#include "account/login/LocationData.h"
#include "account/profile/ProfileSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "shared/SharedTypes.h"

class AdsController;

class LoginController : public rt::Component {
 public:
  static inline const rt::PanelKey kChoiceShown{"Options", "Options"};
  static inline const rt::PanelKey kChoiceHidden{"Internet", "Options"};
  static inline const rt::PanelKey kStatus{"Internet", "Status"};
  static inline const rt::PanelKey kLoginForm{"Login", "Form_Login"};
  static inline const rt::PanelKey kMainMenu{"Login", "Form_MainMenu"};
  static inline const rt::PanelKey kRegisterComplete{"PopUp", "RegisterComplete"};
  static inline const rt::PanelKey kExit{"Utility", "Utility_Exit"};
  static constexpr const char* kHomeScene = "02-AR-Scan";

  rt::Ref<rt::UIPanel> Form_Login, Form_Register, Form_Exit, Form_Loading;
  rt::Ref<rt::Button> onlineButton, offlineButton;
  rt::Ref<rt::InputField> Login_Username;
  rt::Ref<rt::Dropdown> Login_Daerah;
  rt::Ref<rt::InputField> Register_Username;
  rt::Ref<rt::Dropdown> Register_Daerah;
  LoginState currentState = LoginState::Login;
  std::string hostURI;
  std::string registerURI = "register/register_post";
  std::string loginURI = "dummyURI";
  std::string locationURI = "get_master_city/datacity";
  bool testMode = false;
  rt::Notification<> onLoginSuccess, onLoginFailed, onRegisterSuccess, onRegisterFailed;
  rt::Notification<> onFetchDataStarted, onFetchDataFinished;
  std::shared_ptr<Orvik::ProfileSO> _profileSo;
  std::shared_ptr<LocationData> _locationDataSO;
  rt::Ref<AdsController> _adsController;

  // Signed in (or a guest) in this program run: set by showing the main menu, cleared by
  // showing the login form.
  static bool isLoggedIn();
  static void SetLoggedIn(bool loggedIn);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void Login();
  void Register();
  void FetchLocationData();
  void RegisterSuccess();
  void GoToMainScene();
  void TryExit();
  void ToggleFormLoading(bool state);
  void ChangeState(LoginState state) { currentState = state; }
  void ShowInternetOptions();

 private:
  rt::Routine Arrive();
  void ShowLoginForm();
  void ShowMainMenu();
  void ShowRegisterComplete();
  void OnLoginAnswer(const std::string& text);
  void OnRegisterAnswer(const std::string& text);
  std::vector<std::function<void()>> detach_;
  rt::PanelHistoryEntry lastFrameHistory_;
};
