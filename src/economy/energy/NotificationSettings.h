#pragma once
// Settings of the lives counter's all-units-back notice, and the scheduler built from them.
#include <memory>
#include <string>
#include <string_view>

#include "platform/lives/LivesNotification.h"

struct NotificationSettingsStruct {
  bool AllowLocalNotifications = true;
  std::string AlertAction;
  std::string AlertBody = "All lives have been recovered!";
  bool ConsoleDebugging = true;
};

class NotificationSchedulerFactory {
 public:
  static constexpr std::string_view kApplicationName = "glintmask";
  // The notice is titled with the application's name.
  static std::shared_ptr<rt::LivesNotificationScheduler> CreateScheduler(
      const NotificationSettingsStruct& notificationSettings, std::string_view applicationName = kApplicationName);
};
