/*
 * Drives the example panel's methods directly and checks the timer text, the log lines and the
 * settings store. Two separate times are involved: a saved time that is logged, parsed and
 * compared with now, and the start of an hour-long recovery that the timer counts down. Moving the
 * clock changes the timer text at the next step, and a second Start on the same directory shows
 * what survives a restart.
 */
#include <gtest/gtest.h>

#include <optional>

#include "DeviceRun.h"
#include "economy/energy/ExampleTime.h"

namespace {

using namespace device_test;
using std::chrono::seconds;

struct PanelRun : DeviceRun {
  ExampleTime& panel;
  rt::Text& timer;
  PanelRun(const std::filesystem::path& dir, TimePoint at)
      : DeviceRun(dir, at), panel(Make("Panel").AddComponent<ExampleTime>()), timer(Make("Timer").AddComponent<rt::Text>()) {
    panel.timerText = &timer;
    // Clearing the log last leaves each test with the lines written after construction, which the
    // exact line count further down depends on.
    rt::Log::Clear();
  }
  std::string Now() const { return DailyTimeSystem::FormatTime(DailyTimeSystem::GetCurrentTime()); }
};

class ExampleTimeTest : public ::testing::Test {
 protected:
  store_test::ScratchDir device;
  std::optional<PanelRun> run;
  PanelRun& Start(TimePoint at) {
    run.reset();
    return run.emplace(device.path(), at);
  }
};

TEST_F(ExampleTimeTest, TheTimerShowsMinutesAndSecondsOfTheHourLeftWithoutTheHours) {
  auto& r = Start(Moment(1));
  r.driver.Step();
  EXPECT_EQ(r.timer.text, "") << "no start yet";
  EXPECT_FALSE(r.panel.energySystem.RecoveryStartTime());

  r.panel.UpdateTimer();
  // The waits add up to 0, 1, 60, 1800, 3599, 3600 and 4200 seconds since the start. At 0 a full
  // hour is left and shows as "00:00" because the hour is dropped; from 3600 on the text is empty.
  struct Step {
    long long after;
    const char* text;
  } steps[] = {{0, "00:00"}, {1, "59:59"}, {59, "59:00"}, {1740, "30:00"}, {1799, "00:01"}, {1, ""}, {600, ""}};
  for (const auto& s : steps) {
    r.driver.AdvanceClock(seconds(s.after));
    r.driver.Step();
    EXPECT_EQ(r.timer.text, s.text) << "after " << s.after << " s more";
  }
  EXPECT_TRUE(r.panel.energySystem.RecoveryStartTime());
}

TEST_F(ExampleTimeTest, SavedTimeIsLoggedParsedAndComparedInWholeDays) {
  auto& r = Start(Moment(1));
  auto saved = r.Now();
  r.panel.SaveTime();
  EXPECT_EQ(r.settings.Get("SAVETIME"), saved);
  EXPECT_TRUE(rt::Log::Contains(saved));

  // This is 71 hours, one short of three days, so rounding to the nearest day would give 3 instead
  // of 2.
  r.driver.AdvanceClock(std::chrono::hours(2 * 24 + 23));
  rt::Log::Clear();
  r.panel.GetSavedTime();
  r.panel.ParseTime();
  r.panel.CompareTimeNow();
  auto lines = rt::Log::Lines();
  // One line comes from GetSavedTime, one from ParseTime and three from CompareTimeNow.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].text, saved);
  EXPECT_EQ(lines[1].text, saved) << "the parsed time reads the same";
  EXPECT_EQ(lines[2].text, "TIME NOW " + r.Now());
  EXPECT_EQ(lines[3].text, "SAVED TIME " + saved);
  EXPECT_EQ(lines[4].text, "2") << "two whole days and 23 hours";
}

TEST_F(ExampleTimeTest, TheTimersStartIsStoredAndLoadedAndNowWhenNothingIsStored) {
  auto& r = Start(Moment(1));
  r.panel.LoadEnergyData();
  EXPECT_EQ(r.panel.energySystem.RecoveryStartTime(), DailyTimeSystem::GetCurrentTime());
  EXPECT_TRUE(rt::Log::Contains("LOAD ENERGY DATA"));

  r.panel.UpdateTimer();
  auto start = r.Now();
  r.panel.SaveEnergyData();
  EXPECT_EQ(r.settings.Get("ENERGYTIME"), start);
  EXPECT_TRUE(rt::Log::Contains("SAVE ENERGY DATA"));

  // The start was stored at 9:00, so at 9:20 there are 40 of the 60 minutes left.
  auto& later = Start(Moment(1, 9, 20));
  later.panel.LoadEnergyData();
  later.driver.Step();
  EXPECT_EQ(later.timer.text, "40:00");
  EXPECT_TRUE(rt::Log::Contains(start));
}

TEST_F(ExampleTimeTest, UnreadableStoredTimesAreReportedAndChangeNothing) {
  auto& r = Start(Moment(1));
  r.settings.Set("ENERGYTIME", "yesterday");
  r.settings.Set("SAVETIME", "soon");
  r.panel.LoadEnergyData();
  r.panel.ParseTime();
  r.panel.CompareTimeNow();
  EXPECT_FALSE(r.panel.energySystem.RecoveryStartTime());
  // LoadEnergyData reports the first entry once; ParseTime and CompareTimeNow each report the
  // second.
  EXPECT_EQ(rt::Log::Count("not a date and time"), 3u);
}

TEST_F(ExampleTimeTest, ResettingDeletesEveryEntryOfTheSettingsStore) {
  auto& r = Start(Moment(1));
  r.panel.SaveTime();
  // This entry belongs to the lives counter and not to the panel, so its loss shows that the reset
  // reaches beyond the panel's own keys.
  r.settings.Set("LivesCounter.Lives", "2");
  r.save.SetInt("0_CurrentEnergy", 2);
  r.panel.ResetSaveData();
  EXPECT_FALSE(r.settings.Has("SAVETIME"));
  EXPECT_FALSE(r.settings.Has("LivesCounter.Lives"));
  EXPECT_TRUE(r.save.HasKey("0_CurrentEnergy")) << "the save store is not the settings store";
}

}  // namespace
