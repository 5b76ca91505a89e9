/*
 * Fills the lives counter from two JSON sections, gives it a notification scheduler, and only then
 * adds the manager and passes the counter's events on to it. Both components sit on one object,
 * and the returned pointers are borrowed from the scene, not owned by the caller.
 */
#include "scenes/economy/EnergyParts.h"

#include <string>

#include "economy/energy/EnergySO.h"
#include "economy/energy/NotificationSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Trace.h"

namespace scenes {

EnergyParts AddEnergy(rt::Scene& scene, const nlohmann::json& data) {
  auto& object = scene.CreateObject("Energy");
  auto& counter = object.AddComponent<rt::LivesCounter>();
  auto lives = data.value("livesCounter", nlohmann::json::object());
  // The counter's present value is the fallback, so a key left out keeps the component's own
  // default; a value of the wrong JSON type makes value() throw.
  counter.defaultMaxLives = lives.value("maxLives", counter.defaultMaxLives);
  counter.minutesToRecover = lives.value("minutesToRecover", counter.minutesToRecover);
  counter.fullLivesText = lives.value("fullText", counter.fullLivesText);
  counter.infiniteLivesText = lives.value("infiniteText", counter.infiniteLivesText);

  NotificationSettingsStruct notice;
  auto n = data.value("notification", nlohmann::json::object());
  notice.AllowLocalNotifications = n.value("allowLocalNotifications", notice.AllowLocalNotifications);
  notice.AlertAction = n.value("alertAction", notice.AlertAction);
  notice.AlertBody = n.value("alertBody", notice.AlertBody);
  notice.ConsoleDebugging = n.value("consoleDebugging", notice.ConsoleDebugging);
  counter.SetNotificationScheduler(NotificationSchedulerFactory::CreateScheduler(notice));

  auto& manager = object.AddComponent<EnergyManager>();
  manager._energySo = EnergySO::Load(data.value("record", std::string(EnergySO::kAssetName)));
  // The manager's record is assigned before any listener is added, so the first event finds it in
  // place. The lambda holds the manager by reference and must not outlive that component.
  counter.onLivesChanged.AddListener([&manager](const rt::LivesStatus& s) { manager.OnLivesChanged(s); });
  counter.onTimeToNextLifeChanged.AddListener([&manager](const std::string& t) { manager.OnTimeToNextLifeChanged(t); });
  counter.onMaxLivesChanged.AddListener([&manager](int max) { manager.OnMaxLivesChanged(max); });
  counter.onLivesChanged.AddListener([](const rt::LivesStatus& s) { rt::Trace::Emit("energy", {{"value", s.lives}}); });
  return {&counter, &manager};
}

}  // namespace scenes
