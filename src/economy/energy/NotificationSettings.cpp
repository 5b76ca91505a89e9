/*
 * Turns the game's notification settings into a desktop scheduler for the lives counter.
 */
#include "economy/energy/NotificationSettings.h"

std::shared_ptr<rt::LivesNotificationScheduler> NotificationSchedulerFactory::CreateScheduler(
    const NotificationSettingsStruct& notificationSettings, std::string_view applicationName) {
  rt::DesktopNotificationSettings s;
  // Switching notifications off still yields a scheduler, with its enabled flag false, so callers
  // get a non-null object either way.
  s.enabled = notificationSettings.AllowLocalNotifications;
  s.title = std::string(applicationName);
  s.body = notificationSettings.AlertBody;
  s.action = notificationSettings.AlertAction;
  s.consoleDebugging = notificationSettings.ConsoleDebugging;
  return std::make_shared<rt::DesktopNotificationScheduler>(std::move(s));
}
