#pragma once
// Keeps a per-player copy of the energy record in the save store: loads it into the record
// once per program run, then saves every value again on each change. The player id is the
// one the profile held at set-up.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "economy/energy/EnergySO.h"
#include "economy/save/RunSubscriptions.h"
#include "economy/save/SaveKeys.h"

class EnergyDataManager {
 public:
  static constexpr std::string_view energyID = SaveKeys::kCurrentEnergy;
  static constexpr std::string_view remainingTimeID = SaveKeys::kRemainingTime;
  static constexpr std::string_view maxEnergyID = SaveKeys::kMaxEnergy;

  // Once per program run; later calls change nothing, not even the record persisted.
  static void SetUpEnergyData(std::shared_ptr<EnergySO> energySo);
  static void LoadEnergyData();
  static void SaveEnergy(std::int32_t currentEnergy);
  static void SaveRemainingTime(const std::string& remainingTime);
  static void SaveMaxLives(std::int32_t maxLives);

  static bool IsInitialized() { return isInitialized; }
  static const std::string& UserID() { return userID; }
  static const std::shared_ptr<EnergySO>& EnergyRecord() { return _energySo; }

 private:
  static RunSubscriptions& Saving();
  static inline std::string userID;
  static inline std::shared_ptr<EnergySO> _energySo;
  static inline bool isInitialized = false;
};
