// The splash's wait for the disclaimer, the version check against the installed version,
// and the small start-up components.
#include <gtest/gtest.h>

#include <memory>

#include "SceneFixture.h"
#include "platform/app/Application.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/ui/CanvasGroup.h"
#include "server/backend/BackendController.h"
#include "shell/startup/ApplicationVersionChecker.h"
#include "shell/startup/SplashController.h"
#include "shell/startup/StartupViews.h"

namespace {

// Begins with the HostURI the fixture sets. The fake transport is scripted under this full
// address, so the two have to change together.
constexpr const char* kVersionAddress = "http://game.test/api/get_version/get";

// The version is pasted into the JSON unescaped, so a quote or backslash in it would break the
// answer. Spaces are fine, and one case relies on that.
std::string VersionAnswer(const std::string& version) {
  return R"({"status":"true","code":"200","message":"ok","data":{"id_version":"3","version":")" + version +
         R"(","detail":"","date_update":"2024-01-01"}})";
}

// Puts a fake transport under the backend and fixes the installed version at 1.0.3, the value the
// published versions are compared with. The scene and engine come from SceneFixture, which is
// built first.
struct StartupTest : ::testing::Test, SceneFixture {
  std::shared_ptr<rt::FakeHttpTransport> http = std::make_shared<rt::FakeHttpTransport>();
  HostingData host;
  StartupTest() {
    BackendController::SetTransport(http);
    host.HostURI = "http://game.test/api/";
    rt::Application::SetVersionForTesting("1.0.3");
    // Tests compare the whole list of opened addresses, so entries left by an earlier test have to
    // go.
    rt::Application::ClearRecord();
  }
  ~StartupTest() override { rt::Application::SetVersionForTesting(""); }

  struct Checker {
    ApplicationVersionChecker* checker;
    rt::UIPanel* popup;
    // Counted by the listeners MakeChecker adds, so a test can tell a check that ran once from one
    // that was repeated or skipped.
    int started = 0, completed = 0;
  };
  // A checker with its pop-up, started on the next frame.
  std::unique_ptr<Checker> MakeChecker(bool testMode) {
    // Held on the heap because the listeners keep its raw address. The address stays the same when
    // the unique_ptr is returned, but the caller must hold on to the result for as long as the
    // checker may fire.
    auto c = std::make_unique<Checker>();
    auto& panelObject = scene->CreateObject("PopUpVersion", nullptr, false);
    c->popup = &panelObject.AddComponent<rt::UIPanel>();
    c->popup->category = "PopUp";
    c->popup->name = "Version";
    panelObject.SetActive(true);
    auto& o = scene->CreateObject("Checker", nullptr, false);
    c->checker = &o.AddComponent<ApplicationVersionChecker>();
    // Everything is assigned while the object is inactive: the check starts by itself after
    // activation, and listeners added later could miss its start event.
    c->checker->hostData = &host;
    c->checker->popUpVersion = *c->popup;
    c->checker->testMode = testMode;
    Checker* raw = c.get();
    c->checker->onCheckStarted.AddListener([raw] { ++raw->started; });
    c->checker->onCheckCompleted.AddListener([raw] { ++raw->completed; });
    o.SetActive(true);
    return c;
  }
};

// One row of the table: the version the server publishes and whether the pop-up is expected with
// 1.0.3 installed.
struct VersionCase {
  const char* published;
  bool popup;
};

class VersionComparisonTest : public StartupTest, public ::testing::WithParamInterface<VersionCase> {};

// The answer is scripted before the checker exists, since the request goes out without a further
// call from the test.
TEST_P(VersionComparisonTest, ThePopUpShowsWhenThePublishedVersionDiffersInAnyWay) {
  http->Script(kVersionAddress, rt::FakeHttpTransport::Answer::Ok(VersionAnswer(GetParam().published)));
  auto c = MakeChecker(false);
  driver.RunFor(1);
  EXPECT_EQ(c->started, 1);
  EXPECT_EQ(c->completed, 1);
  EXPECT_EQ(c->popup->IsVisible(), GetParam().popup) << "published '" << GetParam().published << "'";
}

// Only an exact match keeps the pop-up hidden. The older 1.0.2 raises it just as 1.0.4 does, and
// so do a trailing space and a leading V, so the comparison is of text and not of version order.
INSTANTIATE_TEST_SUITE_P(Table, VersionComparisonTest,
                         ::testing::Values(VersionCase{"1.0.3", false}, VersionCase{"1.0.4", true},
                                           VersionCase{"1.0.2", true}, VersionCase{"1.0.3 ", true},
                                           VersionCase{"V1.0.3", true}));

TEST_F(StartupTest, AFailedOrEmptyAnswerLeavesThePopUpAsItIs) {
  http->Script(kVersionAddress, rt::FakeHttpTransport::Answer::Status(500, "oops"));
  auto failed = MakeChecker(false);
  // Shown beforehand so that a wrongful hide would be noticed; a hidden pop-up could not reveal
  // one.
  failed->popup->Show(true);
  driver.RunFor(1);
  EXPECT_EQ(failed->completed, 1);
  EXPECT_TRUE(failed->popup->IsVisible()) << "a failure neither shows nor hides it";
  http->Script(kVersionAddress, rt::FakeHttpTransport::Answer::Ok(R"({"status":"false"})"));
  // The automatic check has already run, so the second one is started by hand. That is why
  // completed is expected to reach 2.
  failed->checker->CheckGameVersion();
  driver.RunFor(1);
  EXPECT_EQ(failed->completed, 2);
  EXPECT_TRUE(failed->popup->IsVisible()) << "an answer without a version compares nothing";
}

TEST_F(StartupTest, TestModeSendsNothingAndFiresNothing) {
  auto c = MakeChecker(true);
  driver.RunFor(1);
  EXPECT_EQ(http->Requests().size(), 0u);
  EXPECT_EQ(c->started + c->completed, 0);
}

// The first call uses the checker's default package name and the second the one assigned in
// between, so the address must be put together at each call. Test mode keeps the version request
// out of the way.
TEST_F(StartupTest, TheStoreButtonOpensTheGamesStorePage) {
  auto c = MakeChecker(true);
  c->checker->GoToStore();
  c->checker->gamePackageName = "com.example.other";
  c->checker->GoToStore();
  EXPECT_EQ(rt::Application::openedURLs(),
            (std::vector<std::string>{"market://details?id=com.ruvelkant.glintmask", "market://details?id=com.example.other"}));
}

TEST_F(StartupTest, TheSplashChangesSceneTwoSecondsAfterTheDisclaimerIsAccepted) {
  engine.scenes().Register("Next", [](rt::Scene&) {});
  struct Case {
    float acceptAt;   // seconds after LoadNextScene; negative: before it
    float changesAt;  // expected
  };
  // The wait counts from the later of the two events. Accepted beforehand, the change comes at 0 +
  // 2 = 2 s; accepted at 3.5 s, it comes at 3.5 + 2 = 5.5 s. The second round loads Splash again,
  // and Next must be gone by then or the wait below would end at once and break the lower bound.
  for (Case c : {Case{-1, 2.0f}, Case{3.5f, 5.5f}}) {
    engine.scenes().Register("Splash", [](rt::Scene& s) { s.CreateObject("Splash").AddComponent<SplashController>().nextScene = "Next"; });
    engine.scenes().LoadScene("Splash");
    driver.Step();
    auto* splash = engine.scenes().GetSceneByName("Splash")->FindComponent<SplashController>();
    if (c.acceptAt < 0) splash->AcceptDisclaimer();
    const double start = engine.time();
    splash->LoadNextScene();
    bool accepted = c.acceptAt < 0;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
          // Runs as part of the wait condition, so the disclaimer is accepted at the first test of
          // the condition at or after acceptAt, and only once.
          if (!accepted && engine.time() - start >= c.acceptAt) {
            engine.scenes().GetSceneByName("Splash")->FindComponent<SplashController>()->AcceptDisclaimer();
            accepted = true;
          }
          return engine.scenes().GetSceneByName("Next") != nullptr;
        },
        30));
    // Two seconds, plus at most one 10 ms test and the frame that makes the change.
    EXPECT_GE(engine.time() - start, c.changesAt);
    // With 1/60 s frames the allowance is 0.01 + 2/60, about 0.043 s, so the second case must land
    // between 5.5 and about 5.543 s.
    EXPECT_LE(engine.time() - start, c.changesAt + 0.01 + 2 * driver.frameDelta());
  }
}

TEST_F(StartupTest, WithoutTheDisclaimerTheSplashStays) {
  engine.scenes().Register("Next", [](rt::Scene&) {});
  auto& splash = Make("Splash").AddComponent<SplashController>();
  splash.nextScene = "Next";
  splash.LoadNextScene();
  // Far longer than the two seconds an accepted disclaimer needs, so a timer that ignored the
  // disclaimer would have changed the scene by now.
  driver.RunFor(30);
  EXPECT_EQ(engine.scenes().GetSceneByName("Next"), nullptr);
}

TEST_F(StartupTest, SmallViewsShowTheVersionPositionAndLinks) {
  auto& label = Make("Label").AddComponent<rt::Text>();
  auto& version = Make("Version").AddComponent<View_ApplicationVersion>();
  version.applicationVersionText = label;
  driver.Step();
  EXPECT_EQ(label.text, "v1.0.3");

  auto& target = Make("Target", {1.26f, -3.04f, 10});
  auto& position = Make("Position").AddComponent<DebugPosition>();
  auto& positionLabel = Make("PositionLabel").AddComponent<rt::Text>();
  position.positionToTrack = target;
  position.positionDebugText = positionLabel;
  driver.Step();
  // One decimal per axis, rounded: 1.26 becomes 1.3, -3.04 becomes -3.0 and 10 gains its zero.
  EXPECT_EQ(positionLabel.text, "(1.3, -3.0, 10.0)");

  auto& links = Make("Links").AddComponent<OpenURLManager>();
  links.facebookURI = "https://facebook.test/g";
  links.instagramURI = "https://instagram.test/g";
  links.websiteURI = "https://site.test/";
  // Called in a different order from the assignments, so the recorded list shows that each method
  // opens its own address.
  links.OpenWebsiteURL();
  links.OpenFacebookURL();
  links.OpenInstagramURL();
  EXPECT_EQ(rt::Application::openedURLs(),
            (std::vector<std::string>{"https://site.test/", "https://facebook.test/g", "https://instagram.test/g"}));
}

// The picture rises 0.3 from its starting height of 1 in one second and returns in the next, a
// cycle of two seconds. The checks fall at 1 s (top), 2 s (back down) and 7.5 s. The last is three
// full cycles plus 1.5 s, so the height is midway between 1.0 and 1.3, at 1.15.
TEST_F(StartupTest, TheTurtleBobsUpAndBackEndlesslyAndExitQuits) {
  auto& turtle = Make("Turtle", {0, 1, 0});
  auto& image = turtle.AddComponent<rt::Image>();
  auto& beta = Make("Beta").AddComponent<BetaController>();
  beta._kuraKuraImage = image;
  beta.StartYoyoAnimation();
  driver.RunFor(1.0);
  EXPECT_NEAR(turtle.transform().localPosition().y, 1.3f, 0.02f);
  driver.RunFor(1.0);
  EXPECT_NEAR(turtle.transform().localPosition().y, 1.0f, 0.02f);
  driver.RunFor(5.5);
  EXPECT_NEAR(turtle.transform().localPosition().y, 1.15f, 0.03f) << "still moving, half-way up";
  // Checked before ExitApp so that the request can be credited to that call.
  EXPECT_FALSE(engine.QuitRequested());
  beta.ExitApp();
  EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
