#pragma once
// Time-based lives counter: a number of units up to a maximum, one unit back every recovery
// interval of wall-clock time (also while the program is closed), an optional span of
// unlimited units, and a notice when all units are back. State lives in the device settings
// store (the engine's SettingsStore service) under "<storageKey>.<name>" keys; without that
// service it lasts for the run only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/lives/LivesNotification.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Notification.h"

namespace rt {

struct LivesStatus {
  int lives = 0;
  bool infinite = false;  // unlimited units for now
  std::string livesText;  // the count, or the unlimited text
  bool operator==(const LivesStatus&) const = default;
};

// Time left as "MM:SS" below an hour and "HH:MM:SS" from an hour on; negative reads as zero.
std::string FormatLivesTime(std::chrono::seconds left);

class LivesCounter : public Component {
 public:
  using TimePoint = Clock::TimePoint;

  // Scene values.
  int defaultMaxLives = 5;             // maximum until one has been stored
  double minutesToRecover = 30;        // per unit; below one second counts as one second
  std::string fullLivesText = "Full";  // time text while all units are there
  std::string infiniteLivesText = "\u221E";
  std::string storageKey = "LivesCounter";

  // Fired on the first frame with the state as loaded and credited, then on every change.
  Notification<const LivesStatus&> onLivesChanged;
  Notification<const std::string&> onTimeToNextLifeChanged;
  Notification<int> onMaxLivesChanged;

  // Takes one unit: true when one was there (or units are unlimited, which takes nothing).
  bool ConsumeLife();
  // New maximum (at least 1), stored; units above it are dropped.
  void SetMaxLives(int maxLives);
  // Unlimited units for `span` from now, added to an unlimited span still running.
  void GiveInfiniteLives(std::chrono::seconds span);

  int lives();
  int maxLives();
  bool HasInfiniteLives();
  LivesStatus Status();
  // The time text as it would be reported now.
  std::string RemainingTimeText();
  // Wall-clock moment at which all units are back; none while full or unlimited.
  std::optional<TimePoint> FullAt();

  // The scheduler of the all-units-back notice; none leaves the notice out.
  void SetNotificationScheduler(std::shared_ptr<LivesNotificationScheduler> scheduler);
  LivesNotificationScheduler* notificationScheduler() const { return scheduler_.get(); }

  // State is loaded on first use, so the scene values set after creation apply.
  void Update() override;

 private:
  void EnsureLoaded();
  void Load();
  void Save();
  // Credits the units earned by `now` and ends an unlimited span that ran out.
  void Credit(TimePoint now);
  void RescheduleNotice(TimePoint now);
  void Report(TimePoint now);
  std::string TimeText(TimePoint now) const;
  std::chrono::seconds Interval() const;
  TimePoint Now() const;
  std::string Key(const char* name) const { return storageKey + "." + name; }

  bool loaded_ = false;
  bool reportedOnce_ = false;
  int lives_ = 0;
  int max_ = 0;
  std::optional<TimePoint> recoveryStart_;  // start of the unit now recovering
  std::optional<TimePoint> infiniteUntil_;
  std::optional<LivesStatus> lastStatus_;
  std::optional<std::string> lastTimeText_;
  std::optional<TimePoint> noticeFor_;  // moment the notice was last scheduled for
  std::shared_ptr<LivesNotificationScheduler> scheduler_;
};

}  // namespace rt
