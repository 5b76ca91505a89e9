#pragma once
// Local date and time of the device, to the second, and its text form "yyyy-MM-dd HH:mm:ss".
// The wall clock is the engine's, so tests and the developer panel can move it.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class DailyTimeSystem {
 public:
  using DateTime = std::chrono::local_seconds;
  using TimeSpan = std::chrono::seconds;

  static DateTime GetCurrentTime();
  // The date and time written by FormatTime; none for text that is not one.
  static std::optional<DateTime> ParseTime(std::string_view timeString);
  // timeA - timeB.
  static TimeSpan CompareTime(DateTime timeA, DateTime timeB) { return timeA - timeB; }
  static std::string FormatTime(DateTime time);
};
