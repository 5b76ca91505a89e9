/*
 * Builds the login scene out of widgets and wires them to the login logic. Texts, the name limit
 * and request paths come from menu/login.json, while the profile, the province list and the
 * internet mode are shared objects that views and controllers hold together. Forms and main menu
 * are made first, then the pop-ups and the waiting panel on higher layers, then the logic
 * components, and the click handlers last, since each step refers to objects made before it.
 * Clicks set the mode, call the LoginController or move between panels; the controller's success
 * and failure events come back here to open pop-ups and write traces.
 */
#include "scenes/menu/LoginScene.h"

#include "account/login/LocationData.h"
#include "account/login/LoginController.h"
#include "account/login/LoginUIManager.h"
#include "account/login/View_InputLocation.h"
#include "account/profile/MainMenuUIController.h"
#include "account/profile/View_ProfileButton.h"
#include "account/profile/View_ProfileData.h"
#include "leaderboard/View_Event.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/GameSettings.h"
#include "scenes/HostingAsset.h"
#include "scenes/SceneData.h"
#include "scenes/menu/MenuWidgets.h"
#include "server/ads/AdsController.h"
#include "shell/connectivity/View_InternetStatus.h"
#include "shell/startup/StartupViews.h"

namespace scenes {

using namespace menu;

namespace {

// Text of the selected option for the traces, or an empty string when the index points at no
// option. With 3 options, values 0 to 2 give a text while -1 and 3 give an empty string; an empty
// list gives one for each value. The sign is tested before the cast, as a negative value would
// turn into a huge unsigned one.
std::string Chosen(const rt::Dropdown& d) {
  return d.value() >= 0 && std::size_t(d.value()) < d.options.size() ? d.options[std::size_t(d.value())].text : "";
}

// A pop-up card with a title, a message and one or two buttons, on the pop-up layer.
struct PopUp {
  // The scene holds the panel and the buttons; this struct only carries pointers to them back to
  // the builder.
  rt::UIPanel* panel;
  rt::Button* first;
  // Null when the pop-up was made without a second label. The handlers for loginFailed and exit
  // use it unchecked, so the second labels of those two must not be empty.
  rt::Button* second;
};
// The buttons are named after the pop-up, so "RegisterComplete" gives "RegisterCompleteFirst".
// MenuBot looks them up by these names, and a renamed pop-up would no longer be found by it.
PopUp MakePopUp(rt::Scene& scene, rt::Transform& layer, const std::string& name, const std::string& title,
                const std::string& body, const std::string& firstLabel, const std::string& secondLabel = {}) {
  auto popup = MakePopUpCard(scene, "PopUp", name, layer, 560, title);
  rt::Transform& card = *popup.card;
  Label(scene, "Body", card, {0, 50}, {580, 220}, 28, body);
  // A single button sits at y -160. With two, the first moves up to -100 and the second goes to
  // -210: the 110 between them is half of 120 plus half of 100, so they touch without overlapping.
  bool two = !secondLabel.empty();
  auto& first = TextButton(scene, name + "First", card, {0, two ? -100.0f : -160.0f}, {440, 120},
                           "button_wide_green", firstLabel);
  rt::Button* second = nullptr;
  if (two)
    second = &TextButton(scene, name + "Second", card, {0, -210}, {360, 100}, "button_wide_blue", secondLabel, 32);
  return {popup.panel, &first, second};
}

}  // namespace

// The `auto&` locals refer to objects held by the scene, so click handlers may capture them by
// reference and still use them after this function returns. Plain locals such as `profile`,
// `mode`, `openRegister` and the PopUp structs end with the function, and handlers have to copy
// them or the pointers inside them.
void BuildLoginScene(rt::Scene& scene) {
  const auto data = LoadSceneData("menu/login.json");
  const Texts text(data);
  MenuSounds(true);
  // Both name fields get the same limit, 40 if the key is absent, so a name copied from one form
  // to the other fits there too.
  const std::size_t nameLimit = data.value("nameLimit", 40);
  // The same profile goes to the name button, the profile panel and the LoginController. Loading a
  // separate object for one of them would leave it out of step with the others.
  auto profile = Orvik::ProfileSO::Load();
  auto locations = LocationData::Load();
  auto mode = InternetStatusMode::Load();

  auto& root = Backdrop(scene, "Login", nullptr, "bg_login");
  auto& canvas = root.transform();

  // Connectivity status chip, top right.
  auto& status = Panel(scene, "Internet", "Status", canvas, {300, 560}, {96, 96}, "");
  auto& statusImage = Widget(scene, "StatusImage", &status.transform(), {0, 0}, {96, 96}).AddComponent<rt::Image>();
  auto& statusView = status.gameObject().AddComponent<View_InternetStatus>();
  statusView.onlineImage = "status_online";
  statusView.offlineImage = "status_offline";
  statusView.internetStatusImage = statusImage;
  statusView._internetMode = mode;

  // The choice: an outer panel shown on arrival around the inner one the forms hide, so
  // the choice is on screen exactly while both are shown.
  auto& choiceOuter = Panel(scene, "Options", "Options", canvas, {0, 0}, {720, 1280}, "");
  // Panels are found by category and name together: this one is ("Internet", "Options") and the
  // outer one ("Options", "Options"). The shared name is fine as long as the categories differ.
  auto& choice =
      Panel(scene, "Internet", "Options", choiceOuter.transform(), {0, -20}, {640, 560}, "form_card_small", true);
  CardTitle(scene, choice.transform(), 560, text("choiceTitle"));
  Label(scene, "Body", choice.transform(), {0, 120}, {560, 60}, 30, text("choiceBody"));
  // Object names matter beyond this scene file: MenuBot taps "OnlineButton" or "OfflineButton" and
  // finds the form fields, the lists and the menu buttons by name as well.
  auto& online = TextButton(scene, "OnlineButton", choice.transform(), {0, 20}, {440, 120}, "button_wide_green",
                            text("online"));
  auto& offline = TextButton(scene, "OfflineButton", choice.transform(), {0, -110}, {440, 120}, "button_wide_blue",
                             text("offline"), 34);
  Label(scene, "OfflineNote", choice.transform(), {0, -200}, {560, 50}, 24, text("offlineNote"));

  // Login form.
  auto& loginForm = Panel(scene, "Login", "Form_Login", canvas, {0, -40}, {640, 900}, "form_card");
  auto& lt = loginForm.transform();
  CardTitle(scene, lt, 900, text("loginTitle"));
  Label(scene, "NameLabel", lt, {0, 285}, {560, 50}, 30, text("nameLabel"));
  auto& loginName = Field(scene, "LoginName", lt, {0, 215}, text("namePlaceholder"), nameLimit);
  Label(scene, "ProvinceLabel", lt, {0, 115}, {560, 50}, 30, text("provinceLabel"));
  auto& loginProvince = DropdownField(scene, "LoginProvince", lt, {0, 45}, text("provincePlaceholder"));
  auto& loginButton = TextButton(scene, "LoginButton", lt, {0, -100}, {440, 120}, "button_wide_green", text("login"));
  Label(scene, "NoAccount", lt, {0, -215}, {560, 50}, 28, text("noAccount"));
  auto& toRegister =
      TextButton(scene, "ToRegisterButton", lt, {0, -300}, {360, 110}, "button_wide_orange", text("toRegister"));
  // Gives the Return key a button to press. MenuBot sends the login form this way instead of
  // tapping the button.
  loginForm.gameObject().AddComponent<rt::Form>().submitButton = loginButton;

  // Registration form.
  auto& registerForm = Panel(scene, "Login", "Form_Register", canvas, {0, -40}, {640, 900}, "form_card");
  auto& rf = registerForm.transform();
  CardTitle(scene, rf, 900, text("registerTitle"));
  Label(scene, "NameLabel", rf, {0, 285}, {560, 50}, 30, text("nameLabel"));
  auto& registerName = Field(scene, "RegisterName", rf, {0, 215}, text("namePlaceholder"), nameLimit);
  Label(scene, "ProvinceLabel", rf, {0, 115}, {560, 50}, 30, text("provinceLabel"));
  auto& registerProvince = DropdownField(scene, "RegisterProvince", rf, {0, 45}, text("provincePlaceholder"));
  auto& agreement = CheckToggle(scene, "Agreement", rf, {0, -50}, text("agreement"));
  auto& registerButton =
      TextButton(scene, "RegisterButton", rf, {0, -160}, {440, 120}, "button_wide_green", text("register"));
  registerButton.interactable = false;  // until a name, a province and the agreement are in
  auto& toLogin = TextButton(scene, "ToLoginButton", rf, {0, -300}, {480, 110}, "button_wide_blue", text("toLogin"), 30);
  registerForm.gameObject().AddComponent<rt::Form>().submitButton = registerButton;

  // Main menu.
  auto& menu = Panel(scene, "Login", "Form_MainMenu", canvas, {0, -40}, {640, 900}, "form_card");
  auto& mt = menu.transform();
  CardTitle(scene, mt, 900, text("menuTitle"));
  Label(scene, "Hello", mt, {0, 300}, {560, 50}, 30, text("hello"));
  auto& nameButton = Widget(scene, "ProfileButton", &mt, {0, 240}, {560, 70});
  auto& nameLabel = nameButton.AddComponent<rt::Text>();
  nameLabel.fontSize = 44;
  nameLabel.color = {0.96f, 0.42f, 0.12f, 1};
  auto& nameView = nameButton.AddComponent<View_ProfileButton>();
  nameView.buttonProfileView = nameLabel;
  nameView._profileData = profile;
  auto& profileButton = nameButton.AddComponent<rt::Button>();
  auto& banner = Widget(scene, "EventBanner", &mt, {0, 120}, {600, 150});
  banner.AddComponent<rt::Image>().sprite = std::string("banner_event");
  auto& bannerLabel = Label(scene, "EventDate", banner.transform(), {0, 8}, {440, 80}, 30, text("eventSoon"),
                            rt::Color::White());
  auto& bannerButton = banner.AddComponent<rt::Button>();
  bannerButton.interactable = false;  // until the server names a running event
  auto& event = banner.AddComponent<View_Event>();
  event.hostURI = Settings().serverBase;
  // A missing key keeps the path the component already has, and the same goes for the three
  // request paths of the LoginController below.
  event.gameEventURI = data.value("gameEventURI", event.gameEventURI);
  event.textEventDate = bannerLabel;
  event.onEventDateShown.AddListener([](const std::string& label) { rt::Trace::Emit("event_banner", {{"label", label}}); });
  auto& play = TextButton(scene, "PlayButton", mt, {0, -20}, {440, 120}, "button_wide_green", text("play"), 42);
  auto& board = TextButton(scene, "LeaderboardButton", mt, {0, -150}, {440, 120}, "button_wide_orange",
                           text("leaderboard"));
  auto& modeOnline = TextButton(scene, "ModeOnlineButton", mt, {-110, -290}, {200, 96}, "tab_off", text("modeOnline"), 30);
  auto& modeOffline =
      TextButton(scene, "ModeOfflineButton", mt, {110, -290}, {200, 96}, "tab_off", text("modeOffline"), 30);
  // The chosen mode's tab is the bright one.
  mode->InternetMode().Subscribe([&modeOnline, &modeOffline](InternetMode m) {
    // Both tabs are set on each change, so the one left behind goes dark in the same call. The
    // Image is used without a null check, which relies on TextButton putting it on the button's
    // own object.
    modeOnline.gameObject().GetComponent<rt::Image>()->sprite = std::string(m == InternetMode::Online ? "tab_on" : "tab_off");
    modeOffline.gameObject().GetComponent<rt::Image>()->sprite = std::string(m == InternetMode::Offline ? "tab_on" : "tab_off");
  }).AddTo(menu);
  // Play and the event banner are not handed to this controller; their clicks are wired in this
  // function.
  auto& menuButtons = menu.gameObject().AddComponent<MainMenuUIController>();
  menuButtons._leaderboardButton = board;
  menuButtons._profileButton = profileButton;
  menuButtons._onlineButton = modeOnline;
  menuButtons._offlineButton = modeOffline;
  menuButtons._internetModeUserData = mode;
  // The banner presses the leaderboard button instead of opening the scene itself, so both take
  // the same path and a change to that button covers the banner too.
  bannerButton.onClick.AddListener([&board] { board.Click(); });
  // Placed on the canvas and not in a form, so it does not come and go with the forms. Its right
  // edge is at 280 + 80 = 360, the edge of the 720 wide canvas, and its bottom at -610 - 25 =
  // -635, just inside -640.
  auto& version = Label(scene, "Version", canvas, {280, -610}, {160, 50}, 24, "", kInk);
  root.AddComponent<View_ApplicationVersion>().applicationVersionText = version;

  // Over the forms: the profile panel, the pop-ups, the exit confirmation and the waiting panel.
  auto& popups = scene.CreateObject("PopUps", &canvas);
  OnLayer(popups, 40);
  auto profilePopUp = MakePopUpCard(scene, "DA Rizi Scene", "Profile", popups.transform(), 560, text("profileTitle"));
  auto& profilePanel = *profilePopUp.panel;
  auto& pp = *profilePopUp.card;
  // Makes one caption and value pair: "profileName" is the text key and gives the objects
  // "profileNameCaption" and "profileNameValue". The value label starts empty and is returned for
  // the profile view to hold.
  auto row = [&](const char* key, float y) {
    Label(scene, std::string(key) + "Caption", pp, {-150, y}, {240, 50}, 28, text(key));
    return &Label(scene, std::string(key) + "Value", pp, {110, y}, {320, 50}, 30, "", {0.96f, 0.42f, 0.12f, 1});
  };
  auto& profileView = profilePanel.gameObject().AddComponent<View_ProfileData>();
  profileView._userName = row("profileName", 110);
  profileView._userID = row("profileId", 40);
  profileView._domisili = row("profileProvince", -30);
  profileView._profileData = profile;
  TextButton(scene, "ProfileClose", pp, {0, -170}, {360, 110}, "button_wide_blue", text("close"))
      .onClick.AddListener([] { rt::PanelService::Get().Back(); });

  auto registered = MakePopUp(scene, popups.transform(), "RegisterComplete", text("registeredTitle"),
                              text("registeredBody"), text("ok"));
  auto loginFailed = MakePopUp(scene, popups.transform(), "LoginFailed", text("loginFailedTitle"),
                               text("loginFailedBody"), text("toRegister"), text("close"));
  auto registerFailed = MakePopUp(scene, popups.transform(), "RegisterFailed", text("registerFailedTitle"),
                                  text("registerFailedBody"), text("close"));
  // The first button is the one that stays and the second the one that exits; the handlers below
  // depend on this order of the labels.
  auto exit = MakePopUp(scene, popups.transform(), "Utility_Exit", text("exitTitle"), text("exitBody"),
                        text("exitNo"), text("exitYes"));
  exit.panel->category = "Utility";  // the panel service finds it as ("Utility", "Utility_Exit")

  auto& loadingLayer = scene.CreateObject("Waiting", &canvas);
  // Layer 50 against the pop-ups' 40 keeps the waiting panel above a pop-up that is still open.
  OnLayer(loadingLayer, 50);
  auto& loading = Panel(scene, "PopUp", "Loading", loadingLayer.transform(), {0, 0}, {720, 1280}, "");
  // The dimming is a child of the panel, so it appears and goes with it.
  Backdrop(scene, "Dim", &loading.transform(), "", {0.1f, 0.05f, 0.02f, 0.55f});
  Spinner(scene, "Spinner", &loading.transform(), {0, 40}, {128, 128});
  Label(scene, "Text", loading.transform(), {0, -80}, {600, 60}, 34, text("loading"), rt::Color::White());

  // The logic.
  auto& manager = scene.CreateObject("LoginManager", &canvas);
  // Static because AdsController keeps a pointer to it, which a local would leave dangling when
  // the build ends. Building the scene again refills the same object, so the address stays the
  // same.
  static HostingData host;
  host = LoadHostingData();
  auto& ads = manager.AddComponent<AdsController>();
  ads.hostingData = &host;
  ads.isTesting = false;
  auto& login = manager.AddComponent<LoginController>();
  login.Form_Login = loginForm;
  login.Form_Register = registerForm;
  login.Form_Exit = *exit.panel;
  login.Form_Loading = loading;
  login.onlineButton = online;
  login.offlineButton = offline;
  login.Login_Username = loginName;
  login.Login_Daerah = loginProvince;
  login.Register_Username = registerName;
  login.Register_Daerah = registerProvince;
  login.hostURI = Settings().serverBase;
  login.registerURI = data.value("registerURI", login.registerURI);
  login.loginURI = data.value("loginURI", login.loginURI);
  login.locationURI = data.value("locationURI", login.locationURI);
  login._profileSo = profile;
  login._locationDataSO = locations;
  login._adsController = ads;
  // Gets the same fields, lists and buttons as the LoginController and the handlers below. A
  // replaced widget has to be set in each of these places.
  auto& buttons = manager.AddComponent<LoginUIManager>();
  buttons.login_Username = loginName;
  buttons.login_Provinsi = loginProvince;
  buttons.button_Login = loginButton;
  buttons.register_Username = registerName;
  buttons.register_Provinsi = registerProvince;
  buttons.register_Agreement = agreement;
  buttons.button_Register = registerButton;
  // Both lists draw on the same location object, so a single fetch serves the two forms and an
  // index means the same province in either.
  for (rt::Dropdown* d : {&loginProvince, &registerProvince}) {
    auto& view = d->gameObject().AddComponent<View_InputLocation>();
    view.locationDropdown = *d;
    view.locationDataObject = locations;
  }

  // Wiring of the buttons and notifications.
  online.onClick.AddListener([mode] { mode->SetInternetMode(InternetMode::Online); });
  offline.onClick.AddListener([mode] { mode->SetInternetMode(InternetMode::Offline); });
  loginButton.onClick.AddListener([&login, &loginName, &loginProvince] {
    // Traced before the call, so the attempt is on record whatever comes of the request.
    rt::Trace::Emit("form_submit", {{"form", "login"}, {"player", loginName.text()}, {"province", Chosen(loginProvince)}});
    login.Login();
  });
  registerButton.onClick.AddListener([&login, &registerName, &registerProvince, &agreement] {
    rt::Trace::Emit("form_submit", {{"form", "register"},
                                    {"player", registerName.text()},
                                    {"province", Chosen(registerProvince)},
                                    {"agreement", agreement.isOn()}});
    login.Register();
  });
  auto openRegister = [&registerForm, &loginForm, &registerName, &loginName, &registerProvince, &loginProvince] {
    // The registration form starts from what was typed into the login form.
    if (registerName.text().empty()) registerName.SetText(loginName.text());
    // Index 0 counts as nothing chosen yet. With 5 in the login form, a registration list at 0
    // becomes 5, while one already at 3 stays at 3.
    if (registerProvince.value() == 0) registerProvince.SetValue(loginProvince.value());
    rt::PanelService::Get().ShowHide({registerForm.key()}, {loginForm.key()}, true);
  };
  toRegister.onClick.AddListener(openRegister);
  // Names no form: it relies on openRegister having swapped the forms through the panel service,
  // whose Back returns to the login form.
  toLogin.onClick.AddListener([] { rt::PanelService::Get().Back(); });
  play.onClick.AddListener([&login] { login.GoToMainScene(); });
  exit.first->onClick.AddListener([&login] {
    if (auto* p = login.Form_Exit.get()) p->Hide();
  });
  exit.second->onClick.AddListener([&login] { login.TryExit(); });
  // After registering, OK closes the pop-up and goes back to the login form, filled in with
  // the registered name and province.
  registered.first->onClick.AddListener([&login, &loginName, &registerName, &loginProvince, &registerProvince] {
    // The controller is told first, then the pop-up closes, and only then are the fields copied.
    // The registration form keeps its own values, as they are read and not moved.
    login.RegisterSuccess();
    rt::PanelService::Get().Back();
    loginName.SetText(registerName.text());
    loginProvince.SetValue(registerProvince.value());
  });
  // Copies the panel pointer out of the local struct; a reference to `loginFailed` itself would
  // outlive it.
  login.onLoginFailed.AddListener([p = loginFailed.panel] { rt::PanelService::Get().ShowHide({p->key()}, {}, true); });
  loginFailed.first->onClick.AddListener([openRegister] {
    // The pop-up has to close before the forms swap, so that Back in the registration form leads
    // to the login form and not to the failure message.
    rt::PanelService::Get().Back();
    openRegister();
  });
  loginFailed.second->onClick.AddListener([] { rt::PanelService::Get().Back(); });
  login.onRegisterFailed.AddListener([p = registerFailed.panel] { rt::PanelService::Get().ShowHide({p->key()}, {}, true); });
  registerFailed.first->onClick.AddListener([] { rt::PanelService::Get().Back(); });
  // `profile` is captured by value here and in the delayed call, since the local is gone by the
  // time a login succeeds.
  login.onLoginSuccess.AddListener([&login, profile] {
    // The profile is filled right after this notification; trace it once it is.
    rt::Engine::Get().After(0, login, [profile] {
      rt::Trace::Emit("signed_in", {{"player", profile->UserName().Value()},
                                    {"id", profile->UserId().Value()},
                                    {"province", profile->Domisili().Value()}});
    });
  });
  offline.onClick.AddListener([profile] {
    rt::Trace::Emit("signed_in", {{"player", profile->UserName().Value()}, {"id", profile->UserId().Value()},
                                  {"guest", true}});
  });

  // The province list, once per arrival: the forms need it before a province can be chosen.
  struct FetchOnStart : rt::Component {
    // Must be set before Start runs, which uses it unchecked; the build does so in the same
    // statement that adds the component.
    LoginController* login = nullptr;
    void Start() override { login->FetchLocationData(); }
  };
  manager.AddComponent<FetchOnStart>().login = &login;
}

}  // namespace scenes
