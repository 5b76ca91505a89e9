#pragma once
// Developer panel for trying the date-time operations and a one-hour refill timer against the
// device settings store. Not part of any player flow.
#include <optional>
#include <string>

#include "economy/energy/DailyTimeSystem.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

class EnergySystem {
 public:
  using DateTime = DailyTimeSystem::DateTime;
  double recoveryTime = 3600;  // seconds

  // Minutes and seconds parts of the time left ("MM:SS", hours not shown); empty once none is.
  std::string CheckRemainingTime() const;
  void InitEnergyRefillTimer(DateTime time) { _recoveryStartTime = time; }
  // None until a start has been set.
  std::optional<DateTime> RecoveryStartTime() const;
  void FillEnergy() {}

  // The earliest date the text form holds: the start before one is set.
  static DateTime EarliestTime();

 private:
  DateTime _recoveryStartTime = EarliestTime();
};

class ExampleTime : public rt::Component {
 public:
  static constexpr const char* kSaveTimeKey = "SAVETIME";
  static constexpr const char* kEnergyTimeKey = "ENERGYTIME";

  rt::Ref<rt::Text> timerText;
  EnergySystem energySystem;

  void Update() override;

  // Panel buttons.
  void SaveTime();
  void GetSavedTime();
  void ParseTime();
  void CompareTimeNow();
  void UpdateTimer();
  void ResetSaveData();
  void LoadEnergyData();
  void SaveEnergyData();
};
