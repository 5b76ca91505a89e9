/*
 * Drives the shared connectivity mode by hand and checks what the views listening to it do to
 * buttons, pictures and extra objects. The fixture loads one mode asset and hands that same object
 * to the views it builds, so a SetInternetMode call in a test reaches them without any network.
 * Views are wired while their object is inactive and switched on last. After the first driver step
 * a mode change is checked without stepping again, so the views have to react inside the call
 * itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "shell/connectivity/InternetStatusMode.h"
#include "shell/connectivity/View_InternetModeFlag.h"
#include "shell/connectivity/View_InternetStatus.h"

namespace {

class ConnectivityTest : public ::testing::Test, public SceneFixture {
 protected:
  // Base classes are built before members, so the fixture's engine already exists when Load runs.
  std::shared_ptr<InternetStatusMode> mode = InternetStatusMode::Load();

  // An online-only button with its picture, flagged, plus two extra objects to hide.
  struct Flagged {
    // Both pointers stay null when MakeFlag is called without a button, and ExpectOnline then
    // checks the extras alone.
    rt::Button* button = nullptr;
    rt::Image* picture = nullptr;
    std::vector<rt::GameObject*> extras;
  };
  // The object is created inactive and activated only once the mode and the extras are in place,
  // so the view does not start with missing data. The picture and button are added before the flag
  // view for the same reason.
  Flagged MakeFlag(bool withButton) {
    Flagged f;
    auto& o = scene->CreateObject(withButton ? "LeaderboardButton" : "OnlineBadge", nullptr, false);
    if (withButton) {
      f.picture = &o.AddComponent<rt::Image>();
      f.button = &o.AddComponent<rt::Button>();
    }
    auto& flag = o.AddComponent<View_InternetModeFlag>();
    flag._internetStatusData = mode;
    for (const char* name : {"RankBadge", "EventBanner"}) {
      f.extras.push_back(&Make(name));
      flag.additionalObjectToHide.emplace_back(f.extras.back());
    }
    o.SetActive(true);
    return f;
  }
  // Click must answer the same as interactable, so a button that merely looks disabled but still
  // accepts a press fails here.
  static void ExpectOnline(const Flagged& f, bool online) {
    if (f.button) {
      EXPECT_EQ(f.button->interactable, online);
      EXPECT_EQ(f.button->Click(), online);
      EXPECT_EQ(f.picture->enabled(), online) << "the button's picture";
    }
    for (auto* extra : f.extras) EXPECT_EQ(extra->activeSelf(), online) << extra->name();
  }
};

TEST_F(ConnectivityTest, TheModeStartsOfflineIsSharedAndNotifiesOnlyChanges) {
  EXPECT_EQ(mode->InternetMode().Value(), InternetMode::Offline);
  EXPECT_EQ(InternetStatusMode::Load(), mode) << "one shared asset";
  std::vector<InternetMode> seen;
  mode->InternetMode().Subscribe([&](InternetMode m) { seen.push_back(m); });
  mode->SetInternetMode(InternetMode::Online);
  mode->SetInternetMode(InternetMode::Online);
  mode->SetInternetMode(InternetMode::Offline);
  // Three entries come from one subscription and three sets: Offline on subscribing, Online from
  // the first set, nothing from the repeated Online, then Offline.
  EXPECT_EQ(seen, (std::vector<InternetMode>{InternetMode::Offline, InternetMode::Online, InternetMode::Offline}));
  EXPECT_EQ(InternetStatusMode(InternetMode::Online).InternetMode().Value(), InternetMode::Online)
      << "an asset stored as online starts online";
}

// The inner block destroys the first engine before the next is built, which stands in for closing
// and reopening the game. Online set in the first must read as Offline in the second.
TEST(InternetStatusModeLaunches, TheChoiceIsNotKeptForTheNextLaunch) {
  {
    rt::Engine first;
    InternetStatusMode::Load()->SetInternetMode(InternetMode::Online);
  }
  rt::Engine next;
  EXPECT_EQ(InternetStatusMode::Load()->InternetMode().Value(), InternetMode::Offline);
}

TEST_F(ConnectivityTest, TheStatusPictureFollowsTheModeFromTheFirstFrame) {
  mode->SetInternetMode(InternetMode::Online);
  auto& o = scene->CreateObject("Status", nullptr, false);
  auto& image = o.AddComponent<rt::Image>();
  auto& view = o.AddComponent<View_InternetStatus>();
  view.onlineImage = "status_online";
  view.offlineImage = "status_offline";
  view.internetStatusImage = &image;
  view._internetMode = mode;
  o.SetActive(true);
  driver.Step();
  EXPECT_EQ(image.sprite, "status_online");
  mode->SetInternetMode(InternetMode::Offline);
  EXPECT_EQ(image.sprite, "status_offline");
  mode->SetInternetMode(InternetMode::Online);
  EXPECT_EQ(image.sprite, "status_online");
}

TEST_F(ConnectivityTest, OfflineHidesAndDisablesFlaggedButtonsAndTheirExtrasAtOnceAndOnlineRestoresThem) {
  auto flagged = MakeFlag(true);
  driver.Step();
  ExpectOnline(flagged, false);
  mode->SetInternetMode(InternetMode::Online);
  ExpectOnline(flagged, true);
  mode->SetInternetMode(InternetMode::Offline);
  ExpectOnline(flagged, false);
}

TEST_F(ConnectivityTest, AFlagViewWithoutAButtonOnlyTogglesItsExtraObjects) {
  auto& elsewhere = Make("UnflaggedButton");
  auto& button = elsewhere.AddComponent<rt::Button>();
  auto flagged = MakeFlag(false);
  // Going online before the first step covers a view that starts in that mode; the button test
  // starts offline instead.
  mode->SetInternetMode(InternetMode::Online);
  driver.Step();
  ExpectOnline(flagged, true);
  mode->SetInternetMode(InternetMode::Offline);
  ExpectOnline(flagged, false);
  EXPECT_TRUE(button.interactable) << "a button on another object is not this view's";
  EXPECT_TRUE(elsewhere.activeSelf());
}

}  // namespace
