/*
 * Keeps a count of lives that refills with wall-clock time by storing when the current wait began,
 * not by running a timer. Public calls load the stored state on first use. Those that change
 * lives, the maximum or an unlimited span first run Credit, which turns elapsed time into lives,
 * then apply their change, save, and bring the full-lives notice up to date. Update does the
 * crediting every frame and reports differences to listeners; until its first run, changes stay
 * silent.
 */
#include "platform/lives/LivesCounter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/runtime/Log.h"
#include "platform/store/SettingsStore.h"

namespace rt {
namespace {

using std::chrono::seconds;

std::optional<std::int64_t> ParseInt(const std::string& text) {
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Number parsing stops at the first character that doesn't fit, so the end check is what refuses
  // "12x"; empty and out-of-range text fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Settings hold whole seconds, so start times are cut to the second to match what a later load
// reads back.
Clock::TimePoint FloorSecond(Clock::TimePoint t) { return std::chrono::floor<seconds>(t); }

std::int64_t EpochSeconds(Clock::TimePoint t) {
  return std::chrono::duration_cast<seconds>(t.time_since_epoch()).count();
}

}  // namespace

// 125 seconds gives "02:05" and 3725 gives "01:02:05".
std::string FormatLivesTime(seconds left) {
  long long s = std::max<long long>(0, left.count());
  char buf[32];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
  return buf;
}

Clock::TimePoint LivesCounter::Now() const { return Engine::Get().clock().Now(); }

seconds LivesCounter::Interval() const {
  // 0.5 minutes gives 30 seconds. The lower bound also keeps Credit from dividing by zero, and a
  // non-finite setting counts as one second.
  double s = std::isfinite(minutesToRecover) ? std::round(minutesToRecover * 60.0) : 1.0;
  return seconds(std::int64_t(std::clamp(s, 1.0, 1e12)));
}

void LivesCounter::EnsureLoaded() {
  if (!loaded_) Load();
}

void LivesCounter::Load() {
  // Set before the work below, because RescheduleNotice calls FullAt, whose EnsureLoaded would
  // otherwise start the load again.
  loaded_ = true;
  auto* store = Engine::Get().GetService<SettingsStore>();
  if (!store) Log::Warning("[LivesCounter] no settings store: lives are kept for this run only");

  // Unreadable stored values (edited or damaged) fall back to the defaults instead of failing.
  auto read = [&](const char* name) -> std::optional<std::int64_t> {
    if (!store || !store->Has(Key(name))) return std::nullopt;
    std::string text = store->Get(Key(name));
    auto v = ParseInt(text);
    if (!v) Log::Warning("[LivesCounter] unreadable value '" + text + "' under " + Key(name) + "; using the default");
    return v;
  };
  auto readTime = [&](const char* name) -> std::optional<TimePoint> {
    auto v = read(name);
    if (!v) return std::nullopt;
    return TimePoint(seconds(*v));
  };

  // The maximum comes first since it is both the default and the upper bound for lives: 9 stored
  // lives under a maximum of 5 load as 5.
  max_ = int(std::clamp<std::int64_t>(read("MaxLives").value_or(defaultMaxLives), 1, 1'000'000));
  lives_ = int(std::clamp<std::int64_t>(read("Lives").value_or(max_), 0, max_));
  recoveryStart_ = readTime("RecoveryStart");
  infiniteUntil_ = readTime("InfiniteUntil");

  TimePoint now = Now();
  // Adds the lives earned while the program was closed.
  Credit(now);
  RescheduleNotice(now);
}

void LivesCounter::Save() {
  auto* store = Engine::Get().GetService<SettingsStore>();
  if (!store) return;
  // An empty value deletes its key, so a finished wait or span can't come back on the next load.
  auto put = [&](const char* name, std::optional<std::int64_t> v) {
    if (v)
      store->Set(Key(name), std::to_string(*v));
    else
      store->Delete(Key(name));
  };
  put("Lives", lives_);
  put("MaxLives", max_);
  put("RecoveryStart", recoveryStart_ ? std::optional(EpochSeconds(*recoveryStart_)) : std::nullopt);
  put("InfiniteUntil", infiniteUntil_ ? std::optional(EpochSeconds(*infiniteUntil_)) : std::nullopt);
}

// Recovery also advances during an unlimited span. Saves only when something changed, so it is
// cheap to call each frame.
void LivesCounter::Credit(TimePoint now) {
  bool changed = false;
  if (infiniteUntil_ && now >= *infiniteUntil_) {
    infiniteUntil_.reset();
    changed = true;
  }
  if (lives_ >= max_) {
    if (recoveryStart_) {
      recoveryStart_.reset();
      changed = true;
    }
  } else {
    // A clock set back before the start would stretch the wait; the unit starts over instead.
    if (!recoveryStart_ || now < *recoveryStart_) {
      recoveryStart_ = FloorSecond(now);
      changed = true;
    }
    // Whole intervals only. With 2 of 5 lives, 30-minute intervals and a start at 12:00, 13:10
    // earns 2: lives become 4 and the start moves to 13:00, keeping the 10 minutes already waited.
    std::int64_t earned = (now - *recoveryStart_) / Interval();
    if (earned > 0) {
      std::int64_t missing = max_ - lives_;
      if (earned >= missing) {
        lives_ = max_;
        recoveryStart_.reset();
      } else {
        lives_ += int(earned);
        *recoveryStart_ += earned * Interval();
      }
      changed = true;
    }
  }
  if (changed) Save();
}

std::optional<LivesCounter::TimePoint> LivesCounter::FullAt() {
  EnsureLoaded();
  if (lives_ >= max_ || infiniteUntil_ || !recoveryStart_) return std::nullopt;
  return *recoveryStart_ + Interval() * (max_ - lives_);
}

void LivesCounter::RescheduleNotice(TimePoint now) {
  if (!scheduler_) return;
  auto due = FullAt();
  // Crediting moves the start and the count together, so the due moment stays put (13:30 both
  // before and after in the example in Credit) and frames without a real change schedule nothing.
  if (due == noticeFor_) return;
  if (due) {
    scheduler_->Schedule(*due);
  } else if (noticeFor_ && now < *noticeFor_) {
    // Full or unlimited before the moment came: the notice is no longer due. Once the moment
    // has come the notice is the news itself and stays.
    scheduler_->Cancel();
  }
  noticeFor_ = due;
}

std::string LivesCounter::TimeText(TimePoint now) const {
  // Rounded up, so a fresh wait reads as the whole interval and "00:00" never shows.
  if (infiniteUntil_) return FormatLivesTime(std::chrono::ceil<seconds>(*infiniteUntil_ - now));
  if (lives_ >= max_ || !recoveryStart_) return fullLivesText;
  return FormatLivesTime(std::chrono::ceil<seconds>(*recoveryStart_ + Interval() - now));
}

LivesStatus LivesCounter::Status() {
  EnsureLoaded();
  bool infinite = infiniteUntil_.has_value();
  return LivesStatus{lives_, infinite, infinite ? infiniteLivesText : std::to_string(lives_)};
}

std::string LivesCounter::RemainingTimeText() {
  EnsureLoaded();
  return TimeText(Now());
}

int LivesCounter::lives() {
  EnsureLoaded();
  return lives_;
}

int LivesCounter::maxLives() {
  EnsureLoaded();
  return max_;
}

bool LivesCounter::HasInfiniteLives() {
  EnsureLoaded();
  // Ends a span that ran out since the last frame before answering.
  Credit(Now());
  return infiniteUntil_.has_value();
}

void LivesCounter::Report(TimePoint now) {
  // The first frame reports everything, so listeners attached after creation get the state.
  LivesStatus status = Status();
  if (!lastStatus_ || *lastStatus_ != status) {
    // Stored before the callback, so a listener that changes the counter is compared against the
    // status it was just given.
    lastStatus_ = status;
    onLivesChanged.Invoke(status);
  }
  std::string text = TimeText(now);
  if (!lastTimeText_ || *lastTimeText_ != text) {
    lastTimeText_ = text;
    onTimeToNextLifeChanged.Invoke(text);
  }
}

void LivesCounter::Update() {
  EnsureLoaded();
  TimePoint now = Now();
  Credit(now);
  if (scheduler_) scheduler_->Update(now);
  RescheduleNotice(now);
  if (!reportedOnce_) {
    reportedOnce_ = true;
    onMaxLivesChanged.Invoke(max_);
  }
  Report(now);
}

bool LivesCounter::ConsumeLife() {
  EnsureLoaded();
  TimePoint now = Now();
  Credit(now);
  if (infiniteUntil_) return true;
  if (lives_ <= 0) return false;
  // Only a full counter starts a new wait; below the maximum the wait already running keeps its
  // progress.
  if (lives_ >= max_) recoveryStart_ = FloorSecond(now);
  --lives_;
  Save();
  RescheduleNotice(now);
  if (reportedOnce_) Report(now);
  return true;
}

void LivesCounter::SetMaxLives(int maxLives) {
  EnsureLoaded();
  TimePoint now = Now();
  Credit(now);
  int next = std::max(1, maxLives);
  if (next == max_) return;
  bool wasFull = lives_ >= max_;
  max_ = next;
  lives_ = std::min(lives_, max_);
  // Raising the maximum of a full counter from 5 to 7 leaves 5 lives and starts the wait for the
  // sixth now.
  if (wasFull && lives_ < max_) recoveryStart_ = FloorSecond(now);
  Credit(now);  // drops the recovery start when the lower maximum is already reached
  Save();
  RescheduleNotice(now);
  if (reportedOnce_) {
    onMaxLivesChanged.Invoke(max_);
    Report(now);
  }
}

void LivesCounter::GiveInfiniteLives(seconds span) {
  EnsureLoaded();
  if (span.count() <= 0) return;
  TimePoint now = Now();
  Credit(now);
  // Extends from the current end: 10 minutes left plus a 60-minute span gives 70.
  TimePoint from = infiniteUntil_ ? *infiniteUntil_ : FloorSecond(now);
  infiniteUntil_ = from + span;
  Save();
  RescheduleNotice(now);
  if (reportedOnce_) Report(now);
}

void LivesCounter::SetNotificationScheduler(std::shared_ptr<LivesNotificationScheduler> scheduler) {
  if (scheduler_ && scheduler_ != scheduler) scheduler_->Cancel();
  scheduler_ = std::move(scheduler);
  // Forgetting the last moment makes RescheduleNotice hand the pending notice to the new
  // scheduler. Before loading there is nothing to hand over; Load does it later.
  noticeFor_.reset();
  if (loaded_) RescheduleNotice(Now());
}

}  // namespace rt
