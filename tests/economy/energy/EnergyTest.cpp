/*
 * Runs the energy record, its manager and its saved values through simulated program runs on one
 * scratch directory. Changes come either from the lives counter, whose events go to the manager,
 * or from direct writes to the record, and the tests then compare the record with the three keys
 * saved for the player. Calling Start again stands for a restart of the program: what an earlier
 * run saved is all that the next run can find. Two tests stand apart: one on the view's bar and
 * label, one on the notification settings.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DeviceRun.h"
#include "account/profile/ProfileSO.h"
#include "economy/energy/EnergyDataManager.h"
#include "economy/energy/EnergyManager.h"
#include "economy/energy/NotificationSettings.h"
#include "economy/energy/View_Energy.h"

namespace {

using namespace device_test;

// A program run whose scene holds the energy manager and, optionally, the lives counter
// wired to it, as the scene builders wire them.
struct EnergyRun : DeviceRun {
  std::shared_ptr<EnergySO> energy = EnergySO::Load();
  rt::LivesCounter* counter = nullptr;
  EnergyManager* manager = nullptr;
  std::vector<int> currentSeen;

  // The order matters. The profile is filled first because the manager's set-up captures the
  // player's id, and the subscription is made before the manager exists so that currentSeen begins
  // with the record's own value, ahead of anything loaded. The listeners are attached before the
  // step that starts the counter, so they also hear its first events.
  EnergyRun(const std::filesystem::path& dir, TimePoint at, bool withCounter, const char* player = nullptr)
      : DeviceRun(dir, at) {
    if (player) Orvik::ProfileSO::Load("ProfileData")->SetData(player, player, "1234", "Jawa Barat");
    energy->CurrentEnergy().Subscribe([this](int v) { currentSeen.push_back(v); });
    manager = &AddManager("Energy", energy);
    if (withCounter) {
      auto& o = Make("Lives");
      counter = &o.AddComponent<rt::LivesCounter>();
      counter->onLivesChanged.AddListener([m = manager](const rt::LivesStatus& s) { m->OnLivesChanged(s); });
      counter->onTimeToNextLifeChanged.AddListener([m = manager](const std::string& t) { m->OnTimeToNextLifeChanged(t); });
      counter->onMaxLivesChanged.AddListener([m = manager](int max) { m->OnMaxLivesChanged(max); });
    }
    driver.Step();
  }
  EnergyManager& AddManager(const char* name, std::shared_ptr<EnergySO> record) {
    // The object is created inactive so that the record is in place before SetActive(true) lets
    // the manager start.
    auto& o = scene->CreateObject(name, nullptr, false);
    auto& m = o.AddComponent<EnergyManager>();
    m._energySo = std::move(record);
    o.SetActive(true);
    return m;
  }
  // The fallbacks -1 and "absent" are values these tests never store, so a missing key cannot pass
  // for a saved 0 or an empty text.
  std::tuple<int, int, std::string> Saved(const char* uid) {
    std::string id = uid;
    return {save.GetInt(id + "_CurrentEnergy", -1), save.GetInt(id + "_MaxEnergy", -1),
            save.GetString(id + "_RemainingTime", "absent")};
  }
  std::tuple<int, int, std::string> Record() {
    return {energy->CurrentEnergy().Value(), energy->MaxEnergy().Value(), energy->RemainingTime().Value()};
  }
};

class EnergyTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  std::optional<EnergyRun> run;
  // A new run destroys the earlier one, so references returned by a previous call must not be used
  // after the next.
  EnergyRun& Start(TimePoint at, bool withCounter = true, const char* player = nullptr) {
    run.reset();
    return run.emplace(device.path(), at, withCounter, player);
  }
};

using Values = std::tuple<int, int, std::string>;

TEST_F(EnergyTest, AGuestsFirstRunHoldsFiveFiveFullAndWritesTheGuestsThreeKeys) {
  auto& r = Start(Moment(1), false);
  EXPECT_TRUE(EnergyDataManager::IsInitialized());
  EXPECT_EQ(EnergyDataManager::UserID(), "0");
  EXPECT_EQ(r.Record(), (Values{5, 5, "full"}));
  EXPECT_EQ(r.Saved("0"), (Values{5, 5, "full"}));
}

TEST_F(EnergyTest, TwoPlayersOnOneDeviceKeepSeparateEnergy) {
  Start(Moment(1), false);
  // The test writes straight to the record. Set-up has tied the record to the guest's keys, so
  // both values are saved without the manager being called.
  run->energy->CurrentEnergy().SetValue(2);
  run->energy->RemainingTime().SetValue("12:00");

  auto& budi = Start(Moment(1, 10), false, "1077");
  EXPECT_EQ(EnergyDataManager::UserID(), "1077");
  EXPECT_EQ(budi.Record(), (Values{5, 5, "full"})) << "a new player starts with the defaults";
  EXPECT_EQ(budi.Saved("1077"), (Values{5, 5, "full"}));
  EXPECT_EQ(budi.Saved("0"), (Values{2, 5, "12:00"})) << "the guest's values are untouched";

  auto& guest = Start(Moment(1, 11), false);
  EXPECT_EQ(guest.Record(), (Values{2, 5, "12:00"}));
}

TEST_F(EnergyTest, ALaterManagerDoesNotSetUpAgainButItsHandlersStillReachTheSavedRecord) {
  auto& r = Start(Moment(1), false);
  auto first = EnergyDataManager::EnergyRecord();
  Orvik::ProfileSO::Load("ProfileData")->SetData("Budi", "1077", "1234", "Bali");  // a login later in the run

  // The values 9, 9 and "other" differ from everything saved, so loading into this record or
  // saving from it would show.
  auto other = std::make_shared<EnergySO>(9, 9, "other");
  auto& later = r.AddManager("LaterScene", other);
  auto& sameRecord = r.AddManager("LaterSceneShared", r.energy);
  r.driver.Step();
  EXPECT_EQ(EnergyDataManager::EnergyRecord(), first) << "set-up ran once";
  EXPECT_EQ(EnergyDataManager::UserID(), "0") << "the id captured at set-up stays";
  EXPECT_EQ(other->CurrentEnergy().Value(), 9) << "a record given later is not loaded";

  later.OnLivesChanged({1, false, "1"});
  EXPECT_FALSE(r.save.HasKey("1077_CurrentEnergy"));
  EXPECT_EQ(r.save.GetInt("0_CurrentEnergy"), 5) << "the later record is not persisted";
  // This manager was also added after set-up, but it holds the record that set-up tied to the
  // store. Its three handlers therefore change the guest's keys, while those of the manager with
  // the other record leave them alone.
  sameRecord.OnLivesChanged({3, false, "3"});
  sameRecord.OnTimeToNextLifeChanged("10:00");
  sameRecord.OnMaxLivesChanged(6);
  EXPECT_EQ(r.Saved("0"), (Values{3, 6, "10:00"}));
}

TEST_F(EnergyTest, TheCountersCreditAcrossARestartReplacesTheLastSavedValues) {
  auto& r = Start(Moment(1));
  // The capital F comes from the counter, which replaced the record's default "full" during the
  // first step.
  EXPECT_EQ(r.Record(), (Values{5, 5, "Full"}));
  r.counter->ConsumeLife();
  r.counter->ConsumeLife();
  EXPECT_EQ(r.Saved("0"), (Values{3, 5, "30:00"}));

  // The first run used its units at 9:00 and this one starts at 9:45. At 30 minutes a unit, 45
  // minutes credit one unit, so 3 becomes 4, and leave 15 minutes of the next interval to wait.
  auto& later = Start(Moment(1, 9, 45));
  EXPECT_EQ(later.currentSeen, (std::vector<int>{5, 3, 4})) << "asset value, last saved, then the counter's credit";
  EXPECT_EQ(later.Record(), (Values{4, 5, "15:00"}));
  EXPECT_EQ(later.Saved("0"), (Values{4, 5, "15:00"}));
}

TEST_F(EnergyTest, ConsumingWithNoUnitsAnswersFalseAndLeavesZero) {
  auto& r = Start(Moment(1));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.counter->ConsumeLife());
  EXPECT_EQ(r.energy->CurrentEnergy().Value(), 0);
  EXPECT_FALSE(r.counter->ConsumeLife());
  r.driver.Step();
  EXPECT_EQ(r.energy->CurrentEnergy().Value(), 0);
  // With -1 as the fallback, a result of 0 proves that the empty state was really written.
  EXPECT_EQ(r.save.GetInt("0_CurrentEnergy", -1), 0);
}

TEST_F(EnergyTest, TheBarFillsInFifthsOfFiveWhateverTheMaximumAndFollowsUntilDestroyed) {
  auto& r = Start(Moment(1), false);
  auto& barObject = r.Make("Bar");
  auto& bar = barObject.AddComponent<rt::Image>();
  auto& label = barObject.AddComponent<rt::Text>();
  // As with the manager, the view's object stays inactive until its record, bar and label are set.
  auto& viewObject = r.scene->CreateObject("EnergyView", nullptr, false);
  auto& view = viewObject.AddComponent<View_Energy>();
  view._energySo = r.energy;
  view.EnergyBar = &bar;
  view.RemainingTimeText = &label;
  viewObject.SetActive(true);
  r.driver.Step();
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
  EXPECT_EQ(label.text, "full");

  struct Case {
    int units;
    float fill;
  } cases[] = {{0, 0.0f}, {1, 0.2f}, {3, 0.6f}, {4, 0.8f}, {5, 1.0f}, {7, 1.0f}};
  // With a maximum of 10, 3 units still fill 3/5 = 0.6 and 5 units fill the whole bar. At 7 units,
  // 7/5 = 1.4 shows as 1.
  r.energy->MaxEnergy().SetValue(10);
  for (const auto& c : cases) {
    r.energy->CurrentEnergy().SetValue(c.units);
    EXPECT_FLOAT_EQ(bar.fillAmount(), c.fill) << c.units << " units";
  }
  r.energy->RemainingTime().SetValue("04:59");
  EXPECT_EQ(label.text, "04:59");

  rt::Component::Destroy(viewObject);
  // The step completes the destruction before the values change. If the view still followed, 2
  // units would give a fill of 0.4 and the label would read "01:00".
  r.driver.Step();
  r.energy->CurrentEnergy().SetValue(2);
  r.energy->RemainingTime().SetValue("01:00");
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f) << "the destroyed view no longer follows";
  EXPECT_EQ(label.text, "04:59");
}

TEST(NotificationSchedulerFactory, BuildsTheNoticeFromTheSettingsTitledWithTheApplication) {
  rt::Engine engine;
  NotificationSettingsStruct defaults;
  EXPECT_TRUE(defaults.AllowLocalNotifications);
  EXPECT_TRUE(defaults.ConsoleDebugging);
  EXPECT_EQ(defaults.AlertBody, "All lives have been recovered!");
  EXPECT_TRUE(defaults.AlertAction.empty());

  // The values are given by position: allowed, action, body, console debugging. The action comes
  // before the body, and swapping the two texts would still compile.
  NotificationSettingsStruct custom{false, "Play", "Energi penuh!", false};
  auto scheduler = NotificationSchedulerFactory::CreateScheduler(custom);
  auto* desktop = dynamic_cast<rt::DesktopNotificationScheduler*>(scheduler.get());
  ASSERT_NE(desktop, nullptr);
  EXPECT_FALSE(desktop->settings().enabled);
  EXPECT_EQ(desktop->settings().title, "glintmask");
  EXPECT_EQ(desktop->settings().body, "Energi penuh!");
  EXPECT_EQ(desktop->settings().action, "Play");
  EXPECT_FALSE(desktop->settings().consoleDebugging);
  // The notice is due at the very moment of the update, so the disabled setting is what keeps it
  // from being shown.
  scheduler->Schedule(engine.clock().Now());
  scheduler->Update(engine.clock().Now());
  EXPECT_FALSE(desktop->IsShown()) << "not allowed, never shown";
}

}  // namespace
