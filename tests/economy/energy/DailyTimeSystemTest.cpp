/*
 * Checks the text form of a local time, how that text is parsed, the signed difference between two
 * times and the reading of the current time. The first three tests work on fixed local times and
 * create no engine. The last one moves an engine's clock and compares readings taken before and
 * after the move.
 */
#include <gtest/gtest.h>

#include "DeviceRun.h"
#include "economy/energy/DailyTimeSystem.h"

namespace {

using namespace std::chrono;
using DateTime = DailyTimeSystem::DateTime;

DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return local_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DailyTimeSystem, TheTextFormReadsBackTheSameLocalTimeToTheSecond) {
  for (DateTime t : {At(2026, 3, 1, 9, 0, 0), At(2024, 2, 29, 23, 59, 59), At(1999, 12, 31, 0, 0, 1),
                     At(2030, 1, 1, 12, 30, 45), At(1, 1, 1, 0, 0, 0)}) {
    auto text = DailyTimeSystem::FormatTime(t);
    auto back = DailyTimeSystem::ParseTime(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, t) << text;
  }
  EXPECT_EQ(DailyTimeSystem::FormatTime(At(2026, 3, 1, 9, 5, 7)), "2026-03-01 09:05:07");
}

TEST(DailyTimeSystem, TextThatIsNoDateAndTimeReadsAsNone) {
  // Apart from the empty and the plainly wrong text, each entry is close to the accepted form: a
  // day or month outside the calendar, hour 24, minute 60, a T as separator, no seconds, a space
  // at either end, a negative second.
  for (const char* text : {"", "garbage", "2026-02-30 10:00:00", "2026-13-01 10:00:00", "2026-03-01 24:00:00",
                           "2026-03-01 10:60:00", "2026-03-01T10:00:00", "2026-03-01 10:00", "2026-03-01 10:00:00 ",
                           " 2026-03-01 10:00:00", "2026-03-01 10:00:-1"})
    EXPECT_FALSE(DailyTimeSystem::ParseTime(text)) << '"' << text << '"';
}

TEST(DailyTimeSystem, CompareGivesTheFirstMinusTheSecond) {
  auto a = At(2026, 3, 3, 12, 0, 0);
  auto b = At(2026, 3, 1, 9, 30, 0);
  EXPECT_EQ(DailyTimeSystem::CompareTime(a, b), hours{50} + minutes{30});
  EXPECT_EQ(DailyTimeSystem::CompareTime(b, a), -(hours{50} + minutes{30}));
  // The cast cuts off the fraction: 50 h 30 min is a little over 2.1 days and counts as 2.
  EXPECT_EQ(duration_cast<days>(DailyTimeSystem::CompareTime(a, b)).count(), 2);
}

TEST(DailyTimeSystem, TheCurrentTimeFollowsTheEnginesWallClock) {
  SceneFixture fx;
  fx.engine.clock().Set(device_test::Moment(1));
  auto before = DailyTimeSystem::GetCurrentTime();
  fx.driver.AdvanceClock(hours{26} + seconds{5});
  EXPECT_EQ(DailyTimeSystem::GetCurrentTime() - before, hours{26} + seconds{5});
  fx.engine.clock().Set(device_test::Moment(1) - days{400});
  EXPECT_EQ(before - DailyTimeSystem::GetCurrentTime(), days{400});
}

}  // namespace
