/*
 * Checks rt::DesktopNotificationScheduler with its log backend, so that what it does can be read
 * back from rt::Log. Schedule sets a due moment, Update receives the current time and shows the
 * notice once that moment is reached, and Cancel withdraws it. Time is passed in as a value, so
 * the tests pick moments relative to t0 and need no waiting.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/lives/LivesNotification.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace {

using namespace std::chrono_literals;

rt::DesktopNotificationSettings LogSettings() {
  rt::DesktopNotificationSettings s;
  s.title = "glintmask";
  s.body = "All lives have been recovered!";
  s.backend = rt::DesktopNotificationSettings::Backend::Log;
  return s;
}

class LivesNotificationTest : public ::testing::Test {
 protected:
  rt::Engine engine;
  rt::Clock::TimePoint t0 = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1};
  // The log is reached through static functions, so lines from an earlier test would spoil the
  // counts.
  void SetUp() override { rt::Log::Clear(); }
};

TEST_F(LivesNotificationTest, WithoutADesktopTheNoticeIsALogLineWrittenOnceWhenDue) {
  rt::DesktopNotificationScheduler scheduler(LogSettings());
  EXPECT_FALSE(scheduler.UsesDesktop());
  scheduler.Schedule(t0 + 60min);
  EXPECT_TRUE(rt::Log::Contains("[Notification] scheduled for"));
  scheduler.Update(t0 + 59min);
  EXPECT_FALSE(rt::Log::Contains("All lives have been recovered!"));
  // The due moment itself already counts as due. The Update a minute later must add no second
  // line.
  scheduler.Update(t0 + 60min);
  scheduler.Update(t0 + 61min);
  EXPECT_EQ(rt::Log::Count("[Notification] glintmask: All lives have been recovered!"), 1u);
  EXPECT_TRUE(scheduler.IsShown());
  EXPECT_FALSE(scheduler.PendingDue());
}

TEST_F(LivesNotificationTest, RescheduleAndCancelWithdrawWhatIsNoLongerDue) {
  rt::DesktopNotificationScheduler scheduler(LogSettings());
  scheduler.Schedule(t0 + 10min);
  // There is one pending moment, so this replaces the first and nothing is due at 20 minutes.
  scheduler.Schedule(t0 + 40min);
  scheduler.Update(t0 + 20min);
  EXPECT_FALSE(scheduler.IsShown()) << "the earlier moment was replaced";
  scheduler.Update(t0 + 40min);
  ASSERT_TRUE(scheduler.IsShown());

  scheduler.Schedule(t0 + 70min);  // a unit was spent: the shown notice is stale
  EXPECT_FALSE(scheduler.IsShown());
  EXPECT_TRUE(rt::Log::Contains("[Notification] withdrawn"));
  scheduler.Cancel();
  EXPECT_FALSE(scheduler.PendingDue());
  scheduler.Update(t0 + 80min);
  // Still the one line from minute 40, because Cancel emptied the moment set for minute 70.
  EXPECT_EQ(rt::Log::Count("All lives have been recovered!"), 1u);
}

TEST_F(LivesNotificationTest, DisabledNoticesAreNeverScheduledAndQuietOnesLogOnlyTheNotice) {
  auto off = LogSettings();
  off.enabled = false;
  rt::DesktopNotificationScheduler disabled(off);
  disabled.Schedule(t0);
  disabled.Update(t0 + 1min);
  EXPECT_FALSE(disabled.IsShown());

  auto quiet = LogSettings();
  quiet.consoleDebugging = false;
  rt::DesktopNotificationScheduler scheduler(quiet);
  scheduler.Schedule(t0);
  scheduler.Update(t0);
  scheduler.Cancel();
  EXPECT_FALSE(rt::Log::Contains("scheduled for"));
  EXPECT_FALSE(rt::Log::Contains("withdrawn"));
  EXPECT_EQ(rt::Log::Count("All lives have been recovered!"), 1u);
}

}  // namespace
