/*
 * Switches the login scene's panels and turns server answers into signed-in state. Login and
 * Register show the loading panel until an answer or an error arrives; OnLoginAnswer and
 * OnRegisterAnswer then fire a success or failure notification and, on success, choose the next
 * panel. The signed-in flag is static, so it outlives the controller and lets Arrive go on to the
 * main menu when the scene is entered again. Listeners added in OnEnable are undone through
 * detach_ in OnDisable.
 */
#include "account/login/LoginController.h"

#include "platform/input/Input.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "server/ads/AdsController.h"
#include "server/backend/BackendController.h"
#include "server/protocol/ServerPaths.h"
#include "server/protocol/ZUPLoginResponse.h"
#include "server/protocol/ZUPResponseEnvelope.h"
#include "server/protocol/ZUPResponseLocation.h"
#include "shell/SceneController.h"

namespace {

// The flag lasts for the whole program run, so a hook clears it when the engine resets. The inner
// static registers that hook just once, on the first call.
bool& LoggedInFlag() {
  static bool flag = false;
  static const bool resetWithRuntime = [] {
    rt::Engine::AddResetHook([] { LoggedInFlag() = false; });
    return true;
  }();
  (void)resetWithRuntime;
  return flag;
}

// Gives an empty text when the list is missing or the index fits no option: with 3 options, index
// 2 gives the last text, while 3 and -1 give an empty one.
std::string ChosenText(const rt::Dropdown* d) {
  if (!d || d->value() < 0 || std::size_t(d->value()) >= d->options.size()) return {};
  return d->options[std::size_t(d->value())].text;
}

// The notification must be a member of owner: the detach step keeps a plain reference to it and
// uses it only while owner still exists. Without that check, a destroyed panel or button would
// leave the reference dangling.
template <class N, class F>
void Listen(N& notification, F fn, std::vector<std::function<void()>>& detach, rt::Ref<rt::Object> owner) {
  auto id = notification.AddListener(fn);
  detach.push_back([&notification, id, owner] {
    if (owner) notification.RemoveListener(id);
  });
}

}  // namespace

bool LoginController::isLoggedIn() { return LoggedInFlag(); }
void LoginController::SetLoggedIn(bool loggedIn) { LoggedInFlag() = loggedIn; }

void LoginController::OnEnable() {
  if (auto* p = Form_Login.get()) Listen(p->onShowStarted, [this] { currentState = LoginState::Login; }, detach_, p);
  if (auto* p = Form_Register.get())
    Listen(p->onShowStarted, [this] { currentState = LoginState::Register; }, detach_, p);
  if (auto* p = Form_Exit.get()) {
    Listen(p->onShowStarted, [this] { currentState = LoginState::Exit; }, detach_, p);
    Listen(p->onHideStarted, [this] { currentState = LoginState::Login; }, detach_, p);
  }
  if (auto* b = offlineButton.get()) Listen(b->onClick, [this] {
      if (_profileSo) {
        // Replacing the profile and clearing the token keeps an earlier player's name and token
        // out of guest play.
        auto guest = Orvik::ProfileSO::Guest();
        _profileSo->SetData(guest.userName, guest.userId, guest.userKode, guest.domisili);
        _profileSo->SetSignInToken("");
      }
      // A guest counts as signed in too, so coming back to this scene leads to the main menu.
      ShowMainMenu();
    }, detach_, b);
  if (auto* b = onlineButton.get()) Listen(b->onClick, [this] { ShowLoginForm(); }, detach_, b);
}

void LoginController::OnDisable() {
  for (auto& d : detach_) d();
  detach_.clear();
}

void LoginController::Start() { StartCoroutine(Arrive()); }

rt::Routine LoginController::Arrive() {
  co_await rt::EndOfFrame();
  if (isLoggedIn()) {
    ShowInternetOptions();
    // ShowLoginForm clears the signed-in flag and ShowMainMenu sets it again, so swapping these
    // two calls would leave a signed-in player on the login form.
    ShowLoginForm();
    ShowMainMenu();
  } else {
    if (auto* ads = _adsController.get()) ads->StartFetchAds();
    ShowInternetOptions();
  }
}

void LoginController::ShowInternetOptions() { rt::PanelService::Get().Show(kChoiceShown); }

void LoginController::ShowLoginForm() {
  SetLoggedIn(false);
  rt::PanelService::Get().ShowHide({kLoginForm, kStatus}, {kChoiceHidden}, true);
}

void LoginController::ShowMainMenu() {
  SetLoggedIn(true);
  rt::PanelService::Get().ShowHide({kMainMenu, kStatus}, {kLoginForm, kChoiceHidden}, true);
}

void LoginController::ShowRegisterComplete() { rt::PanelService::Get().ShowHide({kRegisterComplete}, {}, true); }

void LoginController::ToggleFormLoading(bool state) {
  if (auto* p = Form_Loading.get()) {
    if (state) p->Show();
    else p->Hide();
  }
}

void LoginController::Login() {
  if (registerURI == ZUPPaths::Dummy || testMode) {
    SetLoggedIn(true);
    ShowMainMenu();
    return;
  }
  ToggleFormLoading(true);
  auto* name = Login_Username.get();
  BackendController::TryLogin(hostURI + loginURI, name ? name->text() : std::string(), ChosenText(Login_Daerah.get()))
      .Subscribe([this](const std::string& text) { OnLoginAnswer(text); },
                 [this](const rx::Error& e) {
                   rt::Log::Info("Login request failed: " + e.message);
                   ToggleFormLoading(false);
                 })
      .AddTo(*this);
}

void LoginController::OnLoginAnswer(const std::string& text) {
  ToggleFormLoading(false);
  auto answer = BackendController::DeserializeWebResponse<ZUPLoginResponse>(text);
  if (!answer || !answer->IsSuccess()) {
    onLoginFailed.Invoke();
    return;
  }
  // A success without a player record would leave nobody signed in: treat it as a refusal.
  if (answer->data.empty()) {
    rt::Log::Warning("Login answer without a player record");
    onLoginFailed.Invoke();
    return;
  }
  SetLoggedIn(true);
  onLoginSuccess.Invoke();
  const auto& p = answer->data.front();
  if (_profileSo) {
    _profileSo->SetData(p.name, p.id_player, p.kode, p.prov);
    // A missing token is stored as an empty text, which also replaces one left from an earlier
    // sign-in.
    _profileSo->SetSignInToken(p.token.value_or(""));  // sent with this player's scores
  }
  ShowMainMenu();
}

void LoginController::Register() {
  if (registerURI == ZUPPaths::Dummy || testMode) {
    ShowRegisterComplete();
    return;
  }
  ToggleFormLoading(true);
  auto* name = Register_Username.get();
  BackendController::TryRegister(hostURI + registerURI, name ? name->text() : std::string(),
                                 ChosenText(Register_Daerah.get()))
      .Subscribe([this](const std::string& text) { OnRegisterAnswer(text); },
                 [this](const rx::Error& e) {
                   rt::Log::Info("Registration request failed: " + e.message);
                   ToggleFormLoading(false);
                 })
      .AddTo(*this);
}

// Registering does not sign the player in: success shows the completion panel and leaves the
// signed-in flag as it was.
void LoginController::OnRegisterAnswer(const std::string& text) {
  ToggleFormLoading(false);
  auto answer = BackendController::DeserializeWebResponse<ZUPRegisterResponse>(text);
  if (!answer || !answer->IsSuccess()) {
    onRegisterFailed.Invoke();
    return;
  }
  onRegisterSuccess.Invoke();
  ShowRegisterComplete();
}

// onFetchDataFinished fires after an answer, readable or not, and after a failed request, so a
// listener can end what it began on onFetchDataStarted. Names are stored before it fires; a
// failure keeps the earlier list.
void LoginController::FetchLocationData() {
  onFetchDataStarted.Invoke();
  BackendController::TryGetLocations(hostURI + locationURI)
      .Subscribe(
          [this](const std::string& text) {
            auto answer = BackendController::DeserializeWebResponse<ZUPResponseLocation>(text);
            if (answer && _locationDataSO) _locationDataSO->SetUpData(answer->data);
            if (!answer) rt::Log::Warning("Province list could not be read: " + answer.Error());
            onFetchDataFinished.Invoke();
          },
          [this](const rx::Error& e) {
            rt::Log::Info("Province list request failed: " + e.message);
            onFetchDataFinished.Invoke();
          })
      .AddTo(*this);
}

void LoginController::RegisterSuccess() { rt::PanelService::Get().SendBack(); }

void LoginController::GoToMainScene() { SceneController::GoToSceneAsync(gameObject().scene().name(), kHomeScene, true); }

void LoginController::TryExit() { SceneController::ExitGame(); }

void LoginController::Update() {
  if (!rt::Input::Get().GetKeyDown(rt::kBackKey)) return;
  // The history as it stood before this frame's back press reached the panel service.
  if (!lastFrameHistory_.Empty()) return;
  rt::PanelService::Get().Show(kExit);
  if (auto* ui = rt::UiEvents::Find()) ui->ClaimBackKey();
}

// Taken after Update, so Update looks at the history from one frame earlier. If a back press
// closes the last open panel, the snapshot still holds an entry and the exit question waits for
// another press.
void LoginController::LateUpdate() { lastFrameHistory_ = rt::PanelService::Get().PeekHistory(); }
