// Time source of the server. Every time the server keeps or compares is UTC microseconds since the
// Unix epoch; the clock is injectable so that tests (and --fake-now) can move it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace glintmask::server {

using TimeUs = std::int64_t;  // UTC microseconds since 1970-01-01T00:00:00Z

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeUs Now() const = 0;
};

// The wall clock.
class SystemClock final : public Clock {
 public:
  TimeUs Now() const override;
};

// Starts at a given time and runs on at the speed of the wall clock (for --fake-now).
class OffsetClock final : public Clock {
 public:
  explicit OffsetClock(TimeUs start);
  TimeUs Now() const override;

 private:
  TimeUs start_;
  std::chrono::steady_clock::time_point origin_;
};

// Stands still until moved (for tests).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimeUs start) : now_(start) {}
  TimeUs Now() const override { return now_.load(); }
  void Set(TimeUs t) { now_.store(t); }
  void Advance(TimeUs delta) { now_.fetch_add(delta); }

 private:
  std::atomic<TimeUs> now_;
};

// Calendar helpers in Indonesia's western time zone (WIB, UTC+7, no daylight saving).
inline constexpr TimeUs kMicrosPerSecond = 1'000'000;
inline constexpr TimeUs kMicrosPerDay = 86'400 * kMicrosPerSecond;
inline constexpr TimeUs kWibOffsetUs = 7 * 3600 * kMicrosPerSecond;

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

std::int64_t DaysFromCivil(CivilDate d);
CivilDate CivilFromDays(std::int64_t days);
// The WIB calendar date of an instant.
CivilDate WibDate(TimeUs t);
// The instant at which a WIB calendar day begins.
TimeUs WibStartOfDay(CivilDate d);
// [start, end) of the WIB calendar month that contains t.
std::pair<TimeUs, TimeUs> WibMonthWindow(TimeUs t);
// "YYYY-MM-DD"; nullopt for anything else (including impossible dates like 2023-02-30).
std::optional<CivilDate> ParseDate(const std::string& text);
std::string FormatDate(CivilDate d);
// "2024-08-05T00:00:00+07:00"
std::string FormatWibMidnight(CivilDate d);
// ISO 8601 instant with an offset or Z ("2024-01-31T23:59:00+07:00", "2024-01-31T16:59:00Z");
// a bare date means its WIB midnight.
std::optional<TimeUs> ParseInstant(const std::string& text);
std::string FormatInstantUtc(TimeUs t);

}  // namespace glintmask::server
