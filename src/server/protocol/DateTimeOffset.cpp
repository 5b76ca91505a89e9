/*
 * Converts between ISO 8601 text and the date and time fields. FromWireText moves a Cursor once
 * from left to right, through the date, the optional time and the optional offset, and gives
 * nullopt at the first part that is malformed or out of range. ToWireText writes the long form, so
 * "2024-03-05" comes back as "2024-03-05T00:00:00+00:00".
 */
#include "server/protocol/DateTimeOffset.h"

#include <cstdio>
#include <cstdlib>

namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ == text_.size(); }
  // The '\0' at the end matches no expected character or digit, so callers can test for one
  // without checking for the end first.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` decimal digits.
  bool Digits(int count, int& out) {
    // The position and `out` change only after all digits have passed, so a failed call consumes
    // nothing.
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    pos_ += count;
    out = value;
    return true;
  }
  bool IsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
  void Skip() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<DateTimeOffset> DateTimeOffset::FromWireText(std::string_view text) {
  DateTimeOffset d;
  Cursor c(text);
  if (!c.Digits(4, d.year) || !c.Take('-') || !c.Digits(2, d.month) || !c.Take('-') ||
      !c.Digits(2, d.day)) {
    return std::nullopt;
  }
  // The month is checked before DaysInMonth is called, since it is used there as an array index.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
    return std::nullopt;
  }
  if (c.AtEnd()) return d;

  if (!c.Take('T') && !c.Take('t') && !c.Take(' ')) return std::nullopt;
  if (!c.Digits(2, d.hour) || !c.Take(':') || !c.Digits(2, d.minute)) return std::nullopt;
  if (c.Take(':')) {
    if (!c.Digits(2, d.second)) return std::nullopt;
    if (c.Take('.') || c.Take(',')) {
      if (!c.IsDigit()) return std::nullopt;
      int digits = 0;
      while (c.IsDigit()) {
        // Digits past nanoseconds are read and dropped.
        if (digits < 9) d.nanosecond = d.nanosecond * 10 + (c.Peek() - '0');
        ++digits;
        c.Skip();
      }
      // Scales the fraction to nanoseconds: ".25" has read 25 after two digits, and seven more
      // steps make it 250000000.
      for (; digits < 9; ++digits) d.nanosecond *= 10;
    }
  }
  if (d.hour > 23 || d.minute > 59 || d.second > 59) return std::nullopt;
  if (c.AtEnd()) return d;

  if (c.Take('Z') || c.Take('z')) return c.AtEnd() ? std::optional(d) : std::nullopt;
  int sign = 0;
  if (c.Take('+')) {
    sign = 1;
  } else if (c.Take('-')) {
    sign = -1;
  } else {
    return std::nullopt;
  }
  int oh = 0;
  int om = 0;
  if (!c.Digits(2, oh)) return std::nullopt;
  if (c.Take(':')) {
    // After a colon the minutes are required; without one, "+0530" gives 5 and 30, and "+05"
    // leaves the minutes at 0.
    if (!c.Digits(2, om)) return std::nullopt;
  } else if (!c.AtEnd() && !c.Digits(2, om)) {
    return std::nullopt;
  }
  // The limit applies to the total, 840 minutes: "+14:00" passes and "+14:01" does not.
  if (!c.AtEnd() || om > 59 || oh * 60 + om > 14 * 60) return std::nullopt;
  d.offsetMinutes = sign * (oh * 60 + om);
  return d;
}

std::string DateTimeOffset::ToWireText() const {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                        minute, second);
  std::string out(buf, static_cast<std::size_t>(n));
  // 250000000 is printed as ".250000000" and trimmed to ".25". Being nonzero guarantees a digit at
  // which the trimming stops.
  if (nanosecond != 0) {
    n = std::snprintf(buf, sizeof buf, ".%09d", nanosecond);
    std::string fraction(buf, static_cast<std::size_t>(n));
    while (fraction.back() == '0') fraction.pop_back();
    out += fraction;
  }
  // Split without the sign, so -330 becomes 5 and 30 and is written "-05:30".
  const int off = std::abs(offsetMinutes);
  n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
  out.append(buf, static_cast<std::size_t>(n));
  return out;
}
