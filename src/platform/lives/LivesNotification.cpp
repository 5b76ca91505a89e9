/*
 * Keeps at most one notice, which is either waiting for its due time or already shown. Schedule()
 * stores the time, Update() compares it with the clock it is given and hands over to Show(), and
 * Cancel() and a new Schedule() both go through Withdraw() to take a shown notice back. The
 * constructor decides once where notices go: `desktop_` is set only when libnotify could be
 * initialised, and a null `desktop_` means the log. No timer runs here, so a notice appears only
 * as long as Update() keeps being called.
 */
#include "platform/lives/LivesNotification.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <ctime>

#include "platform/runtime/Log.h"

namespace rt {
namespace {

// A variable that is set but empty counts as absent.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Without a session bus GLib would try to start one; without a display nobody sees the notice.
bool DesktopPresent() { return EnvSet("DBUS_SESSION_BUS_ADDRESS") && (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY")); }

std::string LocalText(Clock::TimePoint t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

struct DesktopNotificationScheduler::Desktop {
  NotifyNotification* shown = nullptr;
  ~Desktop() { Release(); }
  void Release() {
    // Drops our reference only; it does not take the notice off the screen, which is why
    // Withdraw() closes the notice first.
    if (shown) g_object_unref(shown);
    shown = nullptr;
  }
};

DesktopNotificationScheduler::DesktopNotificationScheduler(DesktopNotificationSettings settings)
    : settings_(std::move(settings)) {
  if (!settings_.enabled || settings_.backend != DesktopNotificationSettings::Backend::Auto || !DesktopPresent()) return;
  // libnotify is initialised once per process and needs a non-empty application name, hence the
  // fallback for an empty title.
  if (!notify_is_initted() && !notify_init(settings_.title.empty() ? "notifications" : settings_.title.c_str())) {
    Log::Warning("[Notification] the desktop notification service is unavailable; notices go to the log");
    return;
  }
  desktop_ = std::make_unique<Desktop>();
}

DesktopNotificationScheduler::~DesktopNotificationScheduler() = default;

bool DesktopNotificationScheduler::UsesDesktop() const { return desktop_ != nullptr; }

void DesktopNotificationScheduler::Schedule(TimePoint due) {
  if (!settings_.enabled) return;
  Withdraw();
  due_ = due;
  if (settings_.consoleDebugging) Log::Info("[Notification] scheduled for " + LocalText(due));
}

void DesktopNotificationScheduler::Cancel() {
  // Taken before the two calls below clear both states, so that cancelling nothing logs nothing.
  bool had = due_.has_value() || shown_;
  due_.reset();
  Withdraw();
  if (had && settings_.consoleDebugging) Log::Info("[Notification] cancelled");
}

void DesktopNotificationScheduler::Update(TimePoint now) {
  if (!due_ || now < *due_) return;
  // Cleared before showing, so the next frame's Update() does not show the notice again.
  due_.reset();
  Show();
}

void DesktopNotificationScheduler::Show() {
  // Set for the log line too, so IsShown() and Withdraw() behave alike with and without a desktop.
  shown_ = true;
  if (desktop_) {
    desktop_->Release();
    // The action label is not offered as a button: an action needs a running GLib main loop
    // to call back into, which this program does not run.
    NotifyNotification* n = notify_notification_new(settings_.title.c_str(), settings_.body.c_str(), nullptr);
    GError* error = nullptr;
    if (notify_notification_show(n, &error)) {
      desktop_->shown = n;
      return;
    }
    Log::Warning(std::string("[Notification] the desktop refused the notice: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    g_object_unref(n);
  }
  std::string line = "[Notification] " + settings_.title + ": " + settings_.body;
  if (!settings_.action.empty()) line += " (" + settings_.action + ")";
  Log::Info(line);
}

void DesktopNotificationScheduler::Withdraw() {
  if (!shown_) return;
  shown_ = false;
  if (desktop_ && desktop_->shown) {
    GError* error = nullptr;
    if (!notify_notification_close(desktop_->shown, &error)) {
      Log::Warning(std::string("[Notification] could not withdraw the notice: ") + (error ? error->message : "unknown error"));
      if (error) g_error_free(error);
    }
    desktop_->Release();
  }
  if (settings_.consoleDebugging) Log::Info("[Notification] withdrawn");
}

}  // namespace rt
