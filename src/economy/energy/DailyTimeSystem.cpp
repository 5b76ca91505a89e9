/*
 * Converts between the wall clock, a local date-time value and a fixed 19-character text. Values
 * carry no time zone: the zone is applied once, when the clock is read, and parsing and formatting
 * take the fields as they stand.
 */
#include "economy/energy/DailyTimeSystem.h"

#include <cstdio>
#include <ctime>

#include "platform/runtime/Engine.h"

using namespace std::chrono;

DailyTimeSystem::DateTime DailyTimeSystem::GetCurrentTime() {
  auto now = rt::Engine::Exists() ? rt::Engine::Get().clock().Now() : system_clock::now();
  std::time_t t = system_clock::to_time_t(floor<seconds>(now));
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C fields count years from 1900 and months from 0, hence the two offsets.
  return local_days{year{tm.tm_year + 1900} / month(unsigned(tm.tm_mon + 1)) / day(unsigned(tm.tm_mday))} +
         hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

std::optional<DailyTimeSystem::DateTime> DailyTimeSystem::ParseTime(std::string_view text) {
  if (text.size() != 19) return std::nullopt;
  std::string s(text);
  int y, mo, d, h, mi, se, used = 0;
  // The consumed length catches bad tails: "2024-01-05 10:20:3x" still fills six fields but stops
  // at 18.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &se, &used) != 6 || used != 19)
    return std::nullopt;
  year_month_day date{year{y}, month(unsigned(mo)), day(unsigned(d))};
  // The calendar check turns down dates such as 30 February, which the field widths let through.
  if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59) return std::nullopt;
  return local_days{date} + hours{h} + minutes{mi} + seconds{se};
}

std::string DailyTimeSystem::FormatTime(DateTime time) {
  // Rounding down, not toward zero, keeps the time of day non-negative for dates before 1970.
  auto days = floor<std::chrono::days>(time);
  year_month_day date{days};
  hh_mm_ss clock{time - days};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld:%02lld", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), (long long)clock.hours().count(), (long long)clock.minutes().count(),
                (long long)clock.seconds().count());
  return buf;
}
