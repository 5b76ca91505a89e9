/*
 * Reads the time and converts between UTC microseconds, calendar dates and text. Instants become
 * dates by way of a day count since 1970-01-01: the WIB helpers shift by seven hours before
 * splitting off the day, while UTC formatting splits directly. Parsing runs the other way, from
 * checked digits to a day count to an instant. Division rounds down throughout, so times before
 * 1970 land on the right day.
 */
#include "clock.hpp"

#include <cstdio>

namespace glintmask::server {

TimeUs SystemClock::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

OffsetClock::OffsetClock(TimeUs start) : start_(start), origin_(std::chrono::steady_clock::now()) {}

// Elapsed time comes from the steady clock, so adjusting the system time cannot make this clock
// jump or run backwards.
TimeUs OffsetClock::Now() const {
  return start_ + std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - origin_)
                      .count();
}

// Howard Hinnant's days_from_civil / civil_from_days (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(CivilDate d) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before.
  std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  // Days before month mp, with March as 0: April gives (153 + 2) / 5 = 31.
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves the zero point to 1970-01-01, for which era 4 and doe 135080 give 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year of the era, 0 to 399, even on
  // the era's last day.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

// Rounds towards minus infinity, where plain division truncates: -1 microsecond over a day gives
// -1, not 0.
static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

CivilDate WibDate(TimeUs t) { return CivilFromDays(FloorDiv(t + kWibOffsetUs, kMicrosPerDay)); }

TimeUs WibStartOfDay(CivilDate d) { return DaysFromCivil(d) * kMicrosPerDay - kWibOffsetUs; }

std::pair<TimeUs, TimeUs> WibMonthWindow(TimeUs t) {
  CivilDate d = WibDate(t);
  CivilDate first{d.year, d.month, 1};
  CivilDate next = d.month == 12 ? CivilDate{d.year + 1, 1, 1} : CivilDate{d.year, d.month + 1, 1};
  return {WibStartOfDay(first), WibStartOfDay(next)};
}

// Leaves out untouched on failure, and checks the length first so that short text is never read
// past its end.
static bool ReadDigits(const std::string& s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

static std::optional<CivilDate> ParseDatePrefix(const std::string& text) {
  CivilDate d;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ReadDigits(text, 0, 4, d.year) || !ReadDigits(text, 5, 2, d.month) ||
      !ReadDigits(text, 8, 2, d.day))
    return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  // An impossible day spills into the next month and comes back different: 2023-02-30 returns as
  // 2023-03-02.
  if (CivilFromDays(DaysFromCivil(d)) != d) return std::nullopt;
  return d;
}

std::optional<CivilDate> ParseDate(const std::string& text) {
  if (text.size() != 10) return std::nullopt;
  return ParseDatePrefix(text);
}

std::string FormatDate(CivilDate d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string FormatWibMidnight(CivilDate d) { return FormatDate(d) + "T00:00:00+07:00"; }

std::optional<TimeUs> ParseInstant(const std::string& text) {
  auto date = ParseDatePrefix(text);
  if (!date) return std::nullopt;
  // Past this return the text has at least 11 characters, so index 10 is valid.
  if (text.size() == 10) return WibStartOfDay(*date);
  // YYYY-MM-DDTHH:MM[:SS](Z|+HH:MM|-HH:MM)
  if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
  int hh = 0, mm = 0, ss = 0;
  if (!ReadDigits(text, 11, 2, hh) || text.size() < 16 || text[13] != ':' ||
      !ReadDigits(text, 14, 2, mm))
    return std::nullopt;
  size_t pos = 16;
  if (pos < text.size() && text[pos] == ':') {
    if (!ReadDigits(text, pos + 1, 2, ss)) return std::nullopt;
    pos += 3;
  }
  if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
  TimeUs offset = 0;
  // A time without Z or an offset matches neither branch and is refused, as is trailing text.
  if (pos == text.size() - 1 && text[pos] == 'Z') {
    offset = 0;
  } else if (pos + 6 == text.size() && (text[pos] == '+' || text[pos] == '-') && text[pos + 3] == ':') {
    int oh = 0, om = 0;
    if (!ReadDigits(text, pos + 1, 2, oh) || !ReadDigits(text, pos + 4, 2, om)) return std::nullopt;
    offset = (oh * 3600 + om * 60) * kMicrosPerSecond * (text[pos] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  // Local time minus its offset is UTC: 20:00 at -05:00 becomes 01:00 the next day.
  return DaysFromCivil(*date) * kMicrosPerDay + (hh * 3600 + mm * 60 + ss) * kMicrosPerSecond - offset;
}

std::string FormatInstantUtc(TimeUs t) {
  const std::int64_t days = FloorDiv(t, kMicrosPerDay);
  // Never negative because days was rounded down; fractions of a second are dropped. For t = -1
  // this is 86399, printed as 23:59:59 on 1969-12-31.
  const std::int64_t rest = (t - days * kMicrosPerDay) / kMicrosPerSecond;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%sT%02d:%02d:%02dZ", FormatDate(CivilFromDays(days)).c_str(),
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return buf;
}

}  // namespace glintmask::server
