#pragma once
// The lives counter's "all units are back" notice: scheduled for a wall-clock moment, shown
// once that moment has come, and withdrawn (pending or already shown) when no longer due.
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/Engine.h"

namespace rt {

class LivesNotificationScheduler {
 public:
  using TimePoint = Clock::TimePoint;
  virtual ~LivesNotificationScheduler() = default;
  // Arranges the notice for `due`, replacing a pending one and withdrawing a shown one.
  virtual void Schedule(TimePoint due) = 0;
  // Withdraws the notice, pending or shown; nothing happens when there is none.
  virtual void Cancel() = 0;
  // Called every frame with the wall clock; shows a pending notice once it is due.
  virtual void Update(TimePoint now) = 0;
};

struct DesktopNotificationSettings {
  bool enabled = true;          // false: nothing is ever scheduled or shown
  std::string title;            // the application's name
  std::string body;
  std::string action;           // label of the notice's action; logged only (see .cpp)
  bool consoleDebugging = true; // log scheduling and withdrawal
  // Auto: the desktop's notification service when a session bus and a display exist,
  // a log line otherwise. Log: always the log line.
  enum class Backend { Auto, Log } backend = Backend::Auto;
};

// Desktop notifications through libnotify, or a log line where the desktop offers none.
// The notice is shown only while the program runs: the desktop keeps no timer for it.
class DesktopNotificationScheduler final : public LivesNotificationScheduler {
 public:
  explicit DesktopNotificationScheduler(DesktopNotificationSettings settings);
  ~DesktopNotificationScheduler() override;

  void Schedule(TimePoint due) override;
  void Cancel() override;
  void Update(TimePoint now) override;

  const DesktopNotificationSettings& settings() const { return settings_; }
  std::optional<TimePoint> PendingDue() const { return due_; }
  bool IsShown() const { return shown_; }
  // True when notices go to the desktop rather than to the log.
  bool UsesDesktop() const;

 private:
  struct Desktop;
  void Show();
  void Withdraw();
  DesktopNotificationSettings settings_;
  std::optional<TimePoint> due_;
  bool shown_ = false;
  std::unique_ptr<Desktop> desktop_;
};

}  // namespace rt
