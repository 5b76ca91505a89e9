/*
 * Checks the conversions between date or instant strings and day or microsecond counts, with WIB
 * (UTC+7) as the zone of month windows and of dates given without a time. Parsers return an
 * optional-like result, dereferenced where the input has to parse and tested for emptiness where
 * it has to be refused.
 */
#include <gtest/gtest.h>

#include "clock.hpp"

namespace glintmask::server {
namespace {

TEST(Clock, WibMonthWindowStartsAtMidnightWib) {
  // 2024-01-31T23:59:59+07:00 is still January; one second later it is February.
  TimeUs last_jan = *ParseInstant("2024-01-31T23:59:59+07:00");
  TimeUs first_feb = *ParseInstant("2024-02-01T00:00:00+07:00");
  EXPECT_EQ(first_feb - last_jan, kMicrosPerSecond);
  auto jan = WibMonthWindow(last_jan);
  auto feb = WibMonthWindow(first_feb);
  // One window ends exactly where the next begins, and that shared instant belongs to the later
  // month.
  EXPECT_EQ(jan.second, first_feb);
  EXPECT_EQ(feb.first, first_feb);
  EXPECT_EQ(jan.first, *ParseInstant("2024-01-01T00:00:00+07:00"));
  EXPECT_EQ(feb.second, *ParseInstant("2024-03-01T00:00:00+07:00"));  // leap year
  // 17:00 UTC on the last day of a month is already the next month in WIB.
  EXPECT_EQ(WibMonthWindow(*ParseInstant("2024-01-31T17:00:00Z")).first, first_feb);
  EXPECT_EQ(WibMonthWindow(*ParseInstant("2024-12-31T17:00:00Z")).first, *ParseInstant("2025-01-01T00:00:00+07:00"));
}

TEST(Clock, ParsesAndFormatsDates) {
  EXPECT_EQ(FormatDate(*ParseDate("2019-08-05")), "2019-08-05");
  EXPECT_FALSE(ParseDate("2023-02-29"));
  EXPECT_TRUE(ParseDate("2024-02-29"));
  EXPECT_FALSE(ParseDate("2024-13-01"));
  EXPECT_FALSE(ParseDate("2024-1-01"));
  EXPECT_EQ(FormatWibMidnight(*ParseDate("2019-09-20")), "2019-09-20T00:00:00+07:00");
  EXPECT_EQ(*ParseInstant("2024-03-10"), *ParseInstant("2024-03-10T00:00:00+07:00"));
  EXPECT_EQ(*ParseInstant("1970-01-01T00:00:00Z"), 0);
  EXPECT_EQ(FormatInstantUtc(*ParseInstant("2024-03-10T12:34:56+07:00")), "2024-03-10T05:34:56Z");
  EXPECT_FALSE(ParseInstant("2024-03-10T25:00:00Z"));
  EXPECT_FALSE(ParseInstant("yesterday"));
  // Samples about 2190 years on either side of 1970, so days before the epoch are converted too,
  // in steps that don't line up with months.
  for (std::int64_t d = -800000; d < 800000; d += 997) EXPECT_EQ(DaysFromCivil(CivilFromDays(d)), d);
}

}  // namespace
}  // namespace glintmask::server
