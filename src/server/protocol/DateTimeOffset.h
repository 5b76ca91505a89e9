#pragma once
// A calendar date and wall-clock time together with its offset from UTC, the
// way the game server writes event dates (ISO 8601 text).
#include <optional>
#include <string>
#include <string_view>

struct DateTimeOffset {
  int year = 1;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int nanosecond = 0;
  int offsetMinutes = 0;  // east of UTC, within +-14:00

  // Reads "YYYY-MM-DD", optionally followed by 'T' or a blank and
  // "hh:mm[:ss[.fraction]]", optionally followed by "Z", "+hh:mm", "+hhmm" or
  // "+hh" (or '-'). Without an offset the time is taken as UTC.
  static std::optional<DateTimeOffset> FromWireText(std::string_view text);
  // "YYYY-MM-DDThh:mm:ss[.fraction]+hh:mm".
  std::string ToWireText() const;

  bool operator==(const DateTimeOffset&) const = default;
};
