// The login scene as the game builds it, against a scripted game server.
#include <gtest/gtest.h>

#include <memory>

#include "account/login/LoginController.h"
#include "account/login/LoginUIManager.h"
#include "platform/input/Input.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/HttpForm.h"
#include "platform/render/Screen.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Log.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/GameSettings.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/shell/ShellScenes.h"
#include "server/backend/BackendController.h"

namespace {

using Answer = rt::FakeHttpTransport::Answer;
// Ends in a slash because the scripted addresses and Sent append their path directly.
const std::string kBase = "http://game.test/api/";

// Builds a successful province answer with ids counted up from 11: {"Aceh", "Bali"} gives id_city
// "11" and "12". The comma goes in front of each entry but the first, which is recognised by data
// still being empty.
std::string Provinces(std::initializer_list<const char*> names) {
  std::string data;
  int id = 11;
  for (const char* n : names) data += std::string(data.empty() ? "" : ",") + R"({"id_city":")" + std::to_string(id++) + R"(","name":")" + n + "\"}";
  return R"({"status":"true","code":"200","message":"ok","data":[)" + data + "]}";
}

// The data is an array holding one player. Id, code and token all differ, so a test notices when
// one lands in another's place.
const std::string kProfile =
    R"({"status":"true","code":"200","message":"ok","data":[{"id_player":"42","name":"Putu Ayu","kode":"ABC234","prov":"Bali","tnc":"1","token":"f00d"}]})";

// Brings up the engine, the scripted server and the login scene before each test body, so a test
// starts with the scene already arrived and its first requests already sent.
class LoginSceneTest : public ::testing::Test {
 protected:
  // Declared before the driver, which is constructed with a reference to it; members are
  // initialised in declaration order.
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  std::shared_ptr<rt::FakeHttpTransport> http = std::make_shared<rt::FakeHttpTransport>();
  LoginController* login = nullptr;
  LoginUIManager* buttons = nullptr;

  LoginSceneTest() {
    rt::Log::Clear();
    scenes::Settings().serverBase = kBase;
    BackendController::SetTransport(http);
    // Paths without a script of their own get this refusal, so a test scripts just the answers it
    // cares about.
    http->SetDefaultAnswer(Answer::Ok(R"({"status":"false","code":"no_event","message":"none"})"));
    http->Script(kBase + "get_master_city/datacity", Answer::Ok(Provinces({"Aceh", "Bali", "Banten", "Jawa Barat"})));
    rt::RenderSettings settings;
    rt::Screen::Install(engine, settings, rt::MakeHeadlessDisplay(settings));
    scenes::RegisterShellScenes(engine.scenes());
    engine.scenes().Register(scenes::kLoginScene, scenes::BuildLoginScene);
    // Comes last because loading the scene already sends requests and builds panels: transport,
    // scripts, screen and scene registrations must be in place by then.
    Arrive();
  }
  // Loads the login scene and lets one second pass for its start-up, then looks the two components
  // up again. Pointers from an earlier arrival belong to a scene that has been replaced, so a test
  // that leaves and returns must come through here.
  void Arrive() {
    engine.scenes().LoadScene(scenes::kLoginScene);
    driver.RunFor(1);
    auto* scene = engine.scenes().GetSceneByName(scenes::kLoginScene);
    login = scene->FindComponent<LoginController>();
    buttons = scene->FindComponent<LoginUIManager>();
  }
  // A panel that is not registered counts as not shown, so EXPECT_FALSE(Shown(...)) also passes
  // for a mistyped key.
  static bool Shown(const rt::PanelKey& key) {
    auto* p = rt::PanelService::Get().Find(key);
    return p && p->IsVisible();
  }
  // Counts from the creation of this test's transport, including the requests sent while the
  // fixture loaded the scene.
  std::size_t Sent(const std::string& path) const { return http->CountTo(kBase + path); }
  // Selects by text, not by index. An unknown province leaves the selection as it was, and with
  // duplicate texts the last match wins, since the loop runs on.
  void Choose(rt::Dropdown& list, const std::string& province) {
    for (std::size_t i = 0; i < list.options.size(); ++i)
      if (list.options[i].text == province) list.SetValue(int(i));
  }
};

TEST_F(LoginSceneTest, AGuestGetsTheGuestProfileAndTheMainMenuWithoutAnyAccountRequest) {
  EXPECT_TRUE(Shown(LoginController::kChoiceShown));
  EXPECT_TRUE(Shown(LoginController::kChoiceHidden));
  login->offlineButton->Click();
  driver.RunFor(1);
  auto profile = Orvik::ProfileSO::Load();
  EXPECT_EQ(profile->UserName().Value(), "Guest");
  EXPECT_EQ(profile->UserId().Value(), "0");
  EXPECT_EQ(profile->UserKode().Value(), "0947");
  EXPECT_EQ(profile->Domisili().Value(), "-");
  EXPECT_EQ(profile->SignInToken(), "");
  EXPECT_TRUE(Shown(LoginController::kMainMenu));
  EXPECT_FALSE(Shown(LoginController::kChoiceHidden));
  EXPECT_TRUE(LoginController::isLoggedIn());
  // Counts are unsigned, so a sum of zero means that neither address was asked.
  EXPECT_EQ(Sent("login/login_post") + Sent("register/register_post"), 0u);
  EXPECT_EQ(Sent("get_master_city/datacity"), 1u) << "the province list is fetched anyway";
}

// The register path set here governs the login form as well. The profile is given a non-guest name
// first, so finding "Sari" afterwards shows that the login wrote nothing over it.
TEST_F(LoginSceneTest, WithTheDummyRegisterPathBothFormsSucceedAtOnceAndTheProfileStays) {
  login->registerURI = "dummyURI";
  auto profile = Orvik::ProfileSO::Load();
  profile->SetData("Sari", "7", "K7", "Aceh");
  login->Register();
  driver.RunFor(1);
  EXPECT_TRUE(Shown(LoginController::kRegisterComplete));
  login->Login();
  driver.RunFor(1);
  EXPECT_TRUE(LoginController::isLoggedIn());
  EXPECT_TRUE(Shown(LoginController::kMainMenu));
  EXPECT_EQ(profile->UserName().Value(), "Sari");
  EXPECT_EQ(Sent("login/login_post") + Sent("register/register_post") + Sent("dummyURI"), 0u);
}

TEST_F(LoginSceneTest, ARefusedLoginFiresTheFailureAndKeepsTheSignedInFlag) {
  int failed = 0;
  login->onLoginFailed.AddListener([&] { ++failed; });
  http->Script(kBase + "login/login_post", Answer::Ok(R"({"status":"false"})"));
  login->onlineButton->Click();
  driver.RunFor(1);
  // Baseline: opening the online choice must not sign anybody in, or the later check of the flag
  // would prove nothing.
  ASSERT_FALSE(LoginController::isLoggedIn());
  login->Login_Username->SetText("Nobody");
  login->Login();
  // Checked before the driver runs again: the waiting panel has to appear within the Login call
  // itself, while the answer is still outstanding.
  EXPECT_TRUE(Shown({"PopUp", "Loading"}));
  driver.RunFor(1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(LoginController::isLoggedIn());
  EXPECT_FALSE(Shown({"PopUp", "Loading"}));
  EXPECT_TRUE(Shown({"PopUp", "LoginFailed"}));
  // A transfer failure only hides the waiting panel.
  http->Script(kBase + "login/login_post", Answer::Failure("Couldn't connect to server"));
  login->Login();
  driver.RunFor(1);
  // Still 1 from the refusal: a transfer failure does not raise onLoginFailed.
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(Shown({"PopUp", "Loading"}));
}

TEST_F(LoginSceneTest, ALoginFillsTheProfileAndComingBackShowsTheMainMenuWithoutANewBannerFetch) {
  http->Script(kBase + "login/login_post", Answer::Ok(kProfile));
  login->onlineButton->Click();
  driver.RunFor(1);
  login->Login_Username->SetText("Putu Ayu");
  Choose(*login->Login_Daerah, "Bali");
  login->Login();
  driver.RunFor(1);
  // The login post is still the latest request, because the banner fetch went out before it. Form
  // encoding turns the space in "Putu Ayu" into a plus sign, and the province travels as its name,
  // not as an id or index.
  const auto& form = http->Requests().back().request.form;
  EXPECT_EQ(rt::EncodeForm(form), "t_name=Putu+Ayu&t_prov=Bali");
  auto profile = Orvik::ProfileSO::Load();
  EXPECT_EQ(profile->UserId().Value(), "42");
  EXPECT_EQ(profile->UserKode().Value(), "ABC234");
  EXPECT_EQ(profile->SignInToken(), "f00d") << "kept for this player's scores";
  EXPECT_TRUE(Shown(LoginController::kMainMenu));
  // Taken before leaving the scene, to be compared with the count after the return.
  const std::size_t banners = Sent("get_ads/list");
  EXPECT_EQ(banners, 1u);

  // From here until Arrive has run, login and buttons point into the scene that was left and must
  // not be used.
  engine.scenes().LoadScene("xx-TestLoading");  // somewhere else, then back
  driver.RunFor(0.5);
  Arrive();
  EXPECT_TRUE(Shown(LoginController::kMainMenu));
  EXPECT_FALSE(Shown(LoginController::kLoginForm));
  // The top history entry has to be the main menu itself; going back from it then uncovers the
  // login form.
  auto behind = rt::PanelService::Get().PeekHistory();
  EXPECT_EQ(behind.show.front(), LoginController::kMainMenu);
  EXPECT_EQ(Sent("get_ads/list"), banners) << "the banners are fetched on the first arrival only";
  rt::PanelService::Get().Back();
  driver.RunFor(1);
  EXPECT_TRUE(Shown(LoginController::kLoginForm)) << "the login form is the entry behind the main menu";
}

// Each fetch appends to both dropdowns but replaces the shared list. The lists go from 5 options
// to 5 + 4 = 9, with "Jawa Barat" again last at index 8, while CityLocation still counts 4.
TEST_F(LoginSceneTest, FetchingTheProvinceListTwiceDoublesTheOptions) {
  ASSERT_EQ(login->Login_Daerah->options.size(), 5u) << "the empty first option and four provinces";
  http->Script(kBase + "get_master_city/datacity", Answer::Ok(Provinces({"Aceh", "Bali", "Banten", "Jawa Barat"})));
  int finished = 0;
  // Added after the fixture's own fetch has finished, so the counter sees the second fetch alone.
  login->onFetchDataFinished.AddListener([&] { ++finished; });
  login->FetchLocationData();
  driver.RunFor(1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(login->Login_Daerah->options.size(), 9u);
  EXPECT_EQ(login->Register_Daerah->options.size(), 9u);
  EXPECT_EQ(login->Register_Daerah->options[8].text, "Jawa Barat");
  EXPECT_EQ(LocationData::Load()->CityLocation.Count(), 4u) << "the shared list itself was replaced";
}

// One row of the button rule table: what is entered in both forms and which buttons must end up
// enabled. Index 0 is the empty first option, and provinces start at 1.
struct ButtonCase {
  const char* what;
  const char* loginName;
  int loginIndex;
  const char* registerName;
  int registerIndex;
  bool agree;
  bool loginEnabled;
  bool registerEnabled;
};

// Reuses the login fixture, so each row gets a freshly built scene and no input carries over from
// the row before.
class ButtonRuleTest : public LoginSceneTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonRuleTest, ButtonsNeedANameAProvinceAndForRegisteringTheAgreement) {
  const ButtonCase& c = GetParam();
  // The register list changes last, so its index is the shared one both tests read.
  login->Login_Username->SetText(c.loginName);
  login->Login_Daerah->SetValue(c.loginIndex);
  login->Register_Username->SetText(c.registerName);
  buttons->register_Agreement->SetIsOn(c.agree);
  login->Register_Daerah->SetValue(c.registerIndex);
  // Called directly so that the login button is judged with all inputs in place, whatever the
  // earlier change events made of it.
  buttons->CheckLoginButton();
  EXPECT_EQ(buttons->button_Login->interactable, c.loginEnabled) << c.what;
  EXPECT_EQ(buttons->button_Register->interactable, c.registerEnabled) << c.what;
}

// Names are not trimmed: two blanks with index 1 enable both buttons, while an empty text enables
// neither. Taking the agreement away from the "all in" row disables registering and leaves the
// login enabled.
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonRuleTest,
    ::testing::Values(ButtonCase{"all in", "Made", 2, "Made", 2, true, true, true},
                      ButtonCase{"empty name", "", 2, "", 2, true, false, false},
                      ButtonCase{"blanks count as a name", "  ", 1, "  ", 1, true, true, true},
                      ButtonCase{"the empty first option", "Made", 0, "Made", 0, true, false, false},
                      ButtonCase{"no agreement", "Made", 2, "Made", 2, false, true, false},
                      ButtonCase{"login list read at the register list's index", "Made", 0, "Made", 3, true, true,
                                 true}));

// Name and province are filled in first, which leaves the agreement as the one open condition. No
// check is called by hand, so the toggle's own change event must update the button in both
// directions.
TEST_F(LoginSceneTest, TheRegisterButtonFollowsTheAgreementToggle) {
  login->Register_Username->SetText("Made");
  login->Register_Daerah->SetValue(1);
  EXPECT_FALSE(buttons->button_Register->interactable);
  buttons->register_Agreement->SetIsOn(true);
  EXPECT_TRUE(buttons->button_Register->interactable);
  buttons->register_Agreement->SetIsOn(false);
  EXPECT_FALSE(buttons->button_Register->interactable);
}

TEST_F(LoginSceneTest, BackWithNowhereToGoShowsTheExitConfirmationAndClaimsTheKey) {
  // Precondition of the first half: with any history entry, the back key would walk the history
  // and not reach the exit confirmation.
  ASSERT_EQ(rt::PanelService::Get().HistorySize(), 0u);
  rt::Input::Get().PressKey(rt::kBackKey);
  // A single step handles the press, and the claim is read before the key is released, within the
  // frame it belongs to.
  driver.Step();
  EXPECT_FALSE(rt::UiEvents::Find()->BackKeyUnclaimed());
  rt::Input::Get().ReleaseKey(rt::kBackKey);
  driver.RunFor(1);
  EXPECT_TRUE(Shown(LoginController::kExit));
  EXPECT_EQ(login->currentState, LoginState::Exit);
  // With a history entry, back walks it instead.
  login->Form_Exit->Hide();
  // Choosing online adds the history entry that the second key press undoes.
  login->onlineButton->Click();
  driver.RunFor(1);
  rt::Input::Get().PressKey(rt::kBackKey);
  driver.Step();
  rt::Input::Get().ReleaseKey(rt::kBackKey);
  driver.RunFor(1);
  EXPECT_FALSE(Shown(LoginController::kExit)) << "the last entry only is undone, even though it empties the history";
  EXPECT_TRUE(Shown(LoginController::kChoiceHidden));
}

}  // namespace
