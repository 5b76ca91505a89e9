/*
 * Checks the conversion between date texts and DateTimeOffset in both directions. Accepted texts
 * are compared field by field, then written out and read again, so reader and writer must agree; a
 * second list holds texts the reader must refuse.
 */
#include "server/protocol/DateTimeOffset.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTimeOffset, ReadsTheForms) {
  struct Case {
    const char* text;
    // The offset is in signed minutes and ns is the fraction in nanoseconds.
    int y, mo, d, h, mi, s, ns, off;
  };
  // Missing parts count as zero. The sign covers the whole offset, so -03:30 is -(3 * 60 + 30) =
  // -210, and ".5" is 500000000 ns. More than nine fraction digits are accepted, but nanoseconds
  // are the finest unit kept.
  const Case cases[] = {
      {"2019-08-05", 2019, 8, 5, 0, 0, 0, 0, 0},
      {"2019-08-05T10:20:30+07:00", 2019, 8, 5, 10, 20, 30, 0, 420},
      {"2019-08-05t10:20:30z", 2019, 8, 5, 10, 20, 30, 0, 0},
      {"2019-09-20 23:59:59", 2019, 9, 20, 23, 59, 59, 0, 0},
      {"2019-09-20T23:59", 2019, 9, 20, 23, 59, 0, 0, 0},
      {"2019-09-20T23:59:59.5-03:30", 2019, 9, 20, 23, 59, 59, 500000000, -210},
      {"2019-09-20T23:59:59.1234567890123Z", 2019, 9, 20, 23, 59, 59, 123456789, 0},
      {"2019-09-20T01:02:03+0545", 2019, 9, 20, 1, 2, 3, 0, 345},
      {"2019-09-20T01:02:03-14", 2019, 9, 20, 1, 2, 3, 0, -840},
      {"2020-02-29T00:00:00+14:00", 2020, 2, 29, 0, 0, 0, 0, 840},
      {"2000-02-29", 2000, 2, 29, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto t = DateTimeOffset::FromWireText(c.text);
    ASSERT_TRUE(t) << c.text;
    // The extra parentheses keep the commas in the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(*t, (DateTimeOffset{c.y, c.mo, c.d, c.h, c.mi, c.s, c.ns, c.off})) << c.text;
    auto back = DateTimeOffset::FromWireText(t->ToWireText());
    ASSERT_TRUE(back) << t->ToWireText();
    EXPECT_EQ(*back, *t) << t->ToWireText();
  }
}

// Covers values just past a limit, such as hour 24, second 60 and offset +14:01, and unfinished or
// trailing text. 1900 is no leap year, being divisible by 100 but not by 400. Full-width digits
// are not accepted as digits.
TEST(DateTimeOffset, RefusesWhatIsNoDate) {
  const char* cases[] = {"",
                         "2019",
                         "2019-8-5",
                         "2019-13-01",
                         "2019-00-10",
                         "2019-02-29",
                         "1900-02-29",
                         "2019-04-31",
                         "0000-01-01",
                         "2019-08-05T24:00:00",
                         "2019-08-05T10:60",
                         "2019-08-05T10:20:60",
                         "2019-08-05T10:20:30+14:01",
                         "2019-08-05T10:20:30+07:60",
                         "2019-08-05T10:20:30+7",
                         "2019-08-05T10:20:30.",
                         "2019-08-05T10:20:30Zjunk",
                         "2019-08-05X10:20",
                         "2019-08-05 ",
                         "5 Aug 2019",
                         "１９１９-08-05"};
  for (const char* text : cases) EXPECT_FALSE(DateTimeOffset::FromWireText(text)) << text;
}

// The offset is written even when it is zero, and trailing zeros of the fraction are dropped:
// 120000000 ns gives ".12". -90 minutes becomes "-01:30".
TEST(DateTimeOffset, WritesIsoText) {
  EXPECT_EQ((DateTimeOffset{2019, 8, 5, 0, 0, 0, 0, 420}).ToWireText(), "2019-08-05T00:00:00+07:00");
  EXPECT_EQ((DateTimeOffset{2019, 8, 5, 1, 2, 3, 120000000, -90}).ToWireText(), "2019-08-05T01:02:03.12-01:30");
  EXPECT_EQ(DateTimeOffset{}.ToWireText(), "0001-01-01T00:00:00+00:00");
}

}  // namespace
