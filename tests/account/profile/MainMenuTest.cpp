/*
 * Drives the main menu controller by clicking its buttons and watches the effects: the
 * connectivity mode, the profile panel with its history, and the loaded scenes. The fixture
 * registers a small menu scene, loads it and steps once, so the controller is running before a
 * test clicks. The mode object is shared between fixture and controller, which lets a test read
 * what a button changed.
 */
#include <gtest/gtest.h>

#include "account/profile/MainMenuUIController.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/shell/ShellScenes.h"

namespace {

// The real loading scene, a menu scene holding the controller, and a profile panel in it.
class MainMenuTest : public ::testing::Test {
 protected:
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  std::shared_ptr<InternetStatusMode> mode = InternetStatusMode::Load();
  MainMenuUIController* menu = nullptr;
  rt::Button *leaderboard = nullptr, *profile = nullptr, *offline = nullptr, *online = nullptr;
  rt::UIPanel* profilePanel = nullptr;

  MainMenuTest() {
    scenes::RegisterShellScenes(engine.scenes());
    // The builder runs when the scene is loaded and fills the fixture's pointers; until then they
    // are null. It captures this, so it must not run after the fixture is gone.
    engine.scenes().Register("Menu", [this](rt::Scene& s) {
      auto& panel = s.CreateObject("Profile");
      profilePanel = &panel.AddComponent<rt::UIPanel>();
      profilePanel->category = "DA Rizi Scene";
      profilePanel->name = "Profile";
      auto button = [&s](const char* name) { return &s.CreateObject(name).AddComponent<rt::Button>(); };
      leaderboard = button("Leaderboard");
      profile = button("ProfileButton");
      offline = button("Offline");
      online = button("Online");
      // The controller's references are set right after it is added, before the fixture's first
      // step.
      menu = &s.CreateObject("MainMenu").AddComponent<MainMenuUIController>();
      menu->_leaderboardButton = leaderboard;
      menu->_profileButton = profile;
      menu->_offlineButton = offline;
      menu->_onlineButton = online;
      menu->_internetModeUserData = mode;
    });
    engine.scenes().LoadScene("Menu");
    driver.Step();
  }
  // A scene can be known by name while it is still loading, so both conditions are needed.
  bool Loaded(const char* name) {
    auto* s = engine.scenes().GetSceneByName(name);
    return s && s->isLoaded();
  }
};

TEST_F(MainMenuTest, TheModeButtonsSwitchTheConnectivityMode) {
  online->Click();
  EXPECT_EQ(mode->InternetMode().Value(), InternetMode::Online);
  offline->Click();
  EXPECT_EQ(mode->InternetMode().Value(), InternetMode::Offline);
}

TEST_F(MainMenuTest, TheProfileButtonShowsTheProfilePanelWithAHistoryEntryTheBackButtonCloses) {
  profile->Click();
  driver.RunFor(1);
  EXPECT_EQ(profilePanel->state(), rt::UIPanel::State::Visible);
  auto entry = rt::PanelService::Get().PeekHistory();
  // Exactly one panel in the entry: going back must undo the profile and nothing else.
  ASSERT_EQ(entry.show.size(), 1u);
  EXPECT_EQ(entry.show[0], (rt::PanelKey{"DA Rizi Scene", "Profile"}));
  EXPECT_TRUE(rt::PanelService::Get().Back());
  driver.RunFor(1);
  EXPECT_EQ(profilePanel->state(), rt::UIPanel::State::Hidden);
}

TEST_F(MainMenuTest, TheLeaderboardOpensOverTheMenuWhichStaysLoaded) {
  leaderboard->Click();
  // Loading takes an unknown number of frames, so the test waits for the scene, for at most 30
  // seconds.
  ASSERT_TRUE(driver.RunUntil([&] { return Loaded("01-Menu_Leaderboard"); }, 30));
  // Leaves time for the change of scenes to settle, so that a late unloading of the menu would be
  // noticed.
  driver.RunFor(3);
  EXPECT_TRUE(Loaded("Menu"));
  EXPECT_TRUE(Loaded("01-Menu_Leaderboard"));
}

TEST_F(MainMenuTest, AnInactiveMenuIgnoresItsButtons) {
  // Just the controller's object goes inactive. The buttons are objects of their own and stay
  // active, so it is the controller that must ignore the clicks. Offline at the end is the mode a
  // new engine starts with, and the online click would have changed it.
  menu->gameObject().SetActive(false);
  online->Click();
  profile->Click();
  driver.RunFor(1);
  EXPECT_EQ(mode->InternetMode().Value(), InternetMode::Offline);
  EXPECT_EQ(profilePanel->state(), rt::UIPanel::State::Hidden);
}

}  // namespace
