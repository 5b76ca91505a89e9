/*
 * Plays rt::LivesCounter through spending, recovery, restarts and unlimited spans on a simulated
 * clock, and checks the counts, the reported texts and the stored values. CounterRun attaches a
 * recording scheduler and listeners to a counter and then steps one frame, so the first reports
 * are already recorded when a test begins. Start ends the current run and opens another on the
 * same scratch directory, so what a later run knows comes from the stores. A reference returned by
 * an earlier Start is therefore dead once Start is called again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeviceRun.h"
#include "platform/lives/LivesCounter.h"

namespace {

using namespace device_test;
using std::chrono::seconds;

// Records what the scheduler was asked to do and shows a notice once due.
struct RecordingScheduler : rt::LivesNotificationScheduler {
  std::vector<TimePoint> scheduled;
  // Counts calls, even when nothing was pending, so a needless withdrawal would show up in a test.
  int cancels = 0;
  int shown = 0;
  // The moment last asked for. A new Schedule replaces it, and showing or cancelling empties it,
  // so one Schedule leads to one notice at most.
  std::optional<TimePoint> pending;
  void Schedule(TimePoint due) override {
    scheduled.push_back(due);
    pending = due;
  }
  void Cancel() override {
    ++cancels;
    pending.reset();
  }
  void Update(TimePoint now) override {
    // Not an exact match, because a frame may land well past the due moment when the clock jumps.
    if (pending && now >= *pending) {
      ++shown;
      pending.reset();
    }
  }
};

// A run with one counter in it, recording its three notifications.
struct CounterRun : DeviceRun {
  rt::LivesCounter& counter;
  std::shared_ptr<RecordingScheduler> notices = std::make_shared<RecordingScheduler>();
  // These lists grow by one entry per report, so their sizes show whether something was reported
  // twice and index 0 holds the report of the first frame.
  std::vector<rt::LivesStatus> statuses;
  std::vector<std::string> times;
  std::vector<int> maxima;

  CounterRun(const std::filesystem::path& dir, TimePoint at, const char* key = "LivesCounter")
      : DeviceRun(dir, at), counter(Make("lives").AddComponent<rt::LivesCounter>()) {
    // The key, the scheduler and the listeners must be in place before the Step below, because
    // that frame already makes the first reports.
    counter.storageKey = key;
    counter.SetNotificationScheduler(notices);
    counter.onLivesChanged.AddListener([this](const rt::LivesStatus& s) { statuses.push_back(s); });
    counter.onTimeToNextLifeChanged.AddListener([this](const std::string& t) { times.push_back(t); });
    counter.onMaxLivesChanged.AddListener([this](int m) { maxima.push_back(m); });
    driver.Step();
  }
  // Moves the wall clock and lets one frame see it.
  void Wait(seconds by) {
    // The whole span passes in a single jump, so one frame has to account for all of it.
    driver.AdvanceClock(by);
    driver.Step();
  }
};

class LivesCounterTest : public ::testing::Test {
 protected:
  // Declared before the run, so it is destroyed after it and the directory outlasts the stores
  // that use it.
  store_test::ScratchDir device;
  std::optional<CounterRun> run;
  CounterRun& Start(TimePoint at) {
    run.reset();  // the earlier run ends before the next begins, as on a phone
    return run.emplace(device.path(), at);
  }
};

// The hours part appears at 3600 seconds and is not wrapped at a day: 360000 / 3600 gives 100
// hours. 5401 is 3600 + 30 * 60 + 1, hence "01:30:01". Negative spans read as zero.
TEST(LivesTimeText, MinutesAndSecondsBelowAnHourHoursFromAnHourOn) {
  struct Case {
    long long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},        {1, "00:01"},          {59, "00:59"},         {60, "01:00"},
      {1799, "29:59"},     {1800, "30:00"},       {3599, "59:59"},       {3600, "01:00:00"},
      {5401, "01:30:01"},  {86399, "23:59:59"},   {360000, "100:00:00"}, {-5, "00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::FormatLivesTime(seconds(c.seconds)), c.text) << c.seconds << " s";
}

TEST_F(LivesCounterTest, FirstRunIsFullWithTheServiceDefaultsAndReportsOnTheFirstFrame) {
  auto& r = Start(Moment(1));
  EXPECT_EQ(r.counter.lives(), 5);
  EXPECT_EQ(r.counter.maxLives(), 5);
  ASSERT_EQ(r.statuses.size(), 1u);
  EXPECT_EQ(r.statuses[0], (rt::LivesStatus{5, false, "5"}));
  EXPECT_EQ(r.times, std::vector<std::string>{"Full"});
  EXPECT_EQ(r.maxima, std::vector<int>{5});
  EXPECT_EQ(r.counter.infiniteLivesText, "\u221E");
  EXPECT_EQ(r.counter.minutesToRecover, 30);

  // A full counter has no countdown to show, so further frames must leave both lists at one entry.
  r.driver.Step(3);
  EXPECT_EQ(r.statuses.size(), 1u) << "nothing changed, nothing reported again";
  EXPECT_EQ(r.times.size(), 1u);
}

// The only frame is the one inside Start, so the later reports come directly from ConsumeLife and
// do not wait for a Step.
TEST_F(LivesCounterTest, ConsumingTakesOneUnitUntilNoneAreLeftThenRefusesAndTakesNothing) {
  auto& r = Start(Moment(1));
  for (int expected = 4; expected >= 0; --expected) {
    EXPECT_TRUE(r.counter.ConsumeLife());
    EXPECT_EQ(r.counter.lives(), expected);
  }
  EXPECT_FALSE(r.counter.ConsumeLife());
  EXPECT_EQ(r.counter.lives(), 0);
  std::vector<int> reported;
  for (auto& s : r.statuses) reported.push_back(s.lives);
  EXPECT_EQ(reported, (std::vector<int>{5, 4, 3, 2, 1, 0})) << "the refusal reports nothing";
  // Index 0 is the "Full" of the first frame; index 1 belongs to the first life spent.
  EXPECT_EQ(r.times.at(1), "30:00") << "the first unit starts recovering at once";
  EXPECT_EQ(r.settings.Get("LivesCounter.Lives"), "0");
}

TEST_F(LivesCounterTest, UnitsComeBackOneIntervalAfterAnotherWhileRunning) {
  auto& r = Start(Moment(1));
  r.counter.ConsumeLife();
  r.counter.ConsumeLife();
  // An interval is 30 minutes, or 1800 seconds. One second short of it the count is still 3; the
  // next second brings 4 and starts a fresh interval, and 1800 seconds later the counter is full.
  r.Wait(seconds(1799));
  EXPECT_EQ(r.counter.lives(), 3);
  EXPECT_EQ(r.times.back(), "00:01");
  r.Wait(seconds(1));
  EXPECT_EQ(r.counter.lives(), 4);
  EXPECT_EQ(r.times.back(), "30:00") << "the next unit's wait";
  r.Wait(seconds(1800));
  EXPECT_EQ(r.counter.lives(), 5);
  EXPECT_EQ(r.times.back(), "Full");
  EXPECT_EQ(r.statuses.back().lives, 5);
}

TEST_F(LivesCounterTest, UnitsEarnedWhileClosedAreCreditedAtTheNextStart) {
  Start(Moment(1));
  for (int i = 0; i < 3; ++i) run->counter.ConsumeLife();
  EXPECT_EQ(run->counter.lives(), 2);

  // From 9:00 to 9:45 one interval of 30 minutes is complete. The other 15 minutes are kept
  // towards the next life, which leaves 15:00 to wait.
  auto& later = Start(Moment(1, 9, 45));
  EXPECT_EQ(later.counter.lives(), 3) << "45 minutes earn one unit";
  EXPECT_EQ(later.statuses.at(0).lives, 3) << "the first report already holds the credit";
  EXPECT_EQ(later.times.at(0), "15:00") << "the second unit is half way";

  // Another 23 hours and 15 minutes would be worth 46 intervals, but just two lives are missing.
  auto& muchLater = Start(Moment(2));
  EXPECT_EQ(muchLater.counter.lives(), 5) << "never above the maximum";
  EXPECT_EQ(muchLater.times.at(0), "Full");
}

TEST_F(LivesCounterTest, AClockSetBackRestartsTheRecoveringUnitInsteadOfStretchingIt) {
  Start(Moment(1, 12));
  run->counter.ConsumeLife();
  // The life spent at 12:00 was due at 12:30. Measured from 10:00 that would be a wait of two and
  // a half hours, so the countdown starts over at one interval.
  auto& r = Start(Moment(1, 10));
  EXPECT_EQ(r.counter.lives(), 4);
  EXPECT_EQ(r.times.at(0), "30:00");
}

TEST_F(LivesCounterTest, UnreadableOrOutOfRangeStoredValuesFallBackInsteadOfFailing) {
  struct Case {
    const char* lives;
    const char* max;
    int expectLives, expectMax;
  } cases[] = {
      {"abc", "5", 5, 5},  // damaged count: full
      {"9", "5", 5, 5},    // above the maximum: clamped
      {"-3", "5", 0, 5},   // below zero: clamped
      {"2", "x", 2, 5},    // damaged maximum: the default one
      {"2", "0", 1, 1},    // a maximum under one: one
  };
  for (const auto& c : cases) {
    // The previous run must be gone before the settings are rewritten here, as it holds a store on
    // the same directory.
    run.reset();
    {
      // This store lives in its own block so that it is closed before Start opens the directory
      // again. DeleteAll removes what the previous case left behind.
      rt::SettingsStore store(device.path(), DeviceRun::Quiet());
      store.DeleteAll();
      store.Set("LivesCounter.Lives", c.lives);
      store.Set("LivesCounter.MaxLives", c.max);
    }
    auto& r = Start(Moment(1));
    // The maximum is settled before the count: with "2" and "0" the maximum becomes 1, and the
    // count of 2 is then clamped to 1.
    EXPECT_EQ(r.counter.lives(), c.expectLives) << c.lives << "/" << c.max;
    EXPECT_EQ(r.counter.maxLives(), c.expectMax) << c.lives << "/" << c.max;
  }
}

TEST_F(LivesCounterTest, CountersWithTheirOwnKeysKeepSeparateState) {
  auto& r = Start(Moment(1));
  auto& other = r.Make("other").AddComponent<rt::LivesCounter>();
  // Key and default are set before the counter is first asked for anything, so its first reading
  // already uses them and gives 3, not 5.
  other.storageKey = "BonusLives";
  other.defaultMaxLives = 3;
  r.counter.ConsumeLife();
  EXPECT_EQ(other.lives(), 3);
  EXPECT_TRUE(other.ConsumeLife());
  EXPECT_EQ(r.settings.Get("LivesCounter.Lives"), "4");
  EXPECT_EQ(r.settings.Get("BonusLives.Lives"), "2");
}

TEST_F(LivesCounterTest, ChangingTheMaximumIsStoredReportedAndKeepsUnitsWithinIt) {
  auto& r = Start(Moment(1));
  // The count stays at 5 but is now one below the maximum, so a countdown begins. Lowering the
  // maximum to 3 cuts the count and ends it.
  r.counter.SetMaxLives(6);
  EXPECT_EQ(r.maxima.back(), 6);
  EXPECT_EQ(r.counter.lives(), 5);
  EXPECT_EQ(r.times.back(), "30:00") << "a higher maximum starts a recovery";

  r.counter.SetMaxLives(3);
  EXPECT_EQ(r.counter.lives(), 3);
  EXPECT_EQ(r.times.back(), "Full");
  EXPECT_EQ(r.statuses.back().lives, 3);

  auto& again = Start(Moment(1, 10));
  EXPECT_EQ(again.counter.maxLives(), 3) << "the stored maximum outlives the default";
  EXPECT_EQ(again.maxima, std::vector<int>{3});
}

TEST_F(LivesCounterTest, UnlimitedUnitsTakeNothingShowTheUnlimitedTextAndRunOut) {
  auto& r = Start(Moment(1));
  r.counter.ConsumeLife();
  // The life spent at 9:00 is due back at 9:30, and the unlimited span ends at 9:10. Spending in
  // between succeeds but leaves the count at 4.
  r.counter.GiveInfiniteLives(std::chrono::minutes(10));
  EXPECT_TRUE(r.counter.ConsumeLife());
  EXPECT_EQ(r.statuses.back(), (rt::LivesStatus{4, true, "\u221E"}));
  EXPECT_EQ(r.times.back(), "10:00");

  auto& restarted = Start(Moment(1, 9, 5));
  EXPECT_TRUE(restarted.counter.HasInfiniteLives()) << "the unlimited span is stored too";
  // 9:05 plus 300 seconds is exactly 9:10, the end of the span, with 20 minutes left until 9:30.
  restarted.Wait(seconds(300));
  EXPECT_FALSE(restarted.counter.HasInfiniteLives());
  EXPECT_EQ(restarted.statuses.back(), (rt::LivesStatus{4, false, "4"}));
  EXPECT_EQ(restarted.times.back(), "20:00") << "recovery went on meanwhile";
}

TEST_F(LivesCounterTest, TheNoticeIsDueWhenAllUnitsAreBackAndWithdrawnWhenNoLongerDue) {
  auto& r = Start(Moment(1));
  // Moment adds half a second, while the due moments are expected on whole seconds, so the
  // fraction is dropped before comparing.
  auto start = std::chrono::floor<seconds>(Moment(1));
  r.counter.ConsumeLife();
  r.counter.ConsumeLife();
  ASSERT_FALSE(r.notices->scheduled.empty());
  EXPECT_EQ(r.notices->scheduled.back(), start + std::chrono::minutes(60));
  r.Wait(seconds(600));
  r.counter.ConsumeLife();
  // Three intervals from the first spending, not from now: the ten minutes already waited still
  // count, so 3 * 30 gives 90 minutes after the start.
  EXPECT_EQ(r.notices->scheduled.back(), start + std::chrono::minutes(90)) << "one more unit to wait for";

  r.Wait(std::chrono::minutes(80));
  EXPECT_EQ(r.notices->shown, 1);
  EXPECT_EQ(r.notices->cancels, 0) << "reaching full is the notice's moment, not a withdrawal";

  r.counter.ConsumeLife();
  // The life just spent had set a new due moment. Lowering the maximum to the current count of 4
  // makes it pointless, and the two hours that follow prove that it was withdrawn.
  r.counter.SetMaxLives(4);  // full again before the notice's moment
  EXPECT_EQ(r.notices->cancels, 1);
  r.Wait(std::chrono::hours(2));
  EXPECT_EQ(r.notices->shown, 1);
}

}  // namespace
