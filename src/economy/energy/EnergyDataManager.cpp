/*
 * Links one energy record to the save store under keys built from the player id. Set-up takes the
 * id, loads the stored values into the record and only then subscribes the save functions to it.
 * State is static and shared by the whole program, and the reset callback clears it so that a
 * later run can set up again.
 */
#include "economy/energy/EnergyDataManager.h"

#include "account/profile/ProfileSO.h"
#include "economy/save/SaveController.h"

// Held for the rest of the program run.
RunSubscriptions& EnergyDataManager::Saving() {
  static RunSubscriptions saving([] {
    isInitialized = false;
    userID.clear();
    _energySo.reset();
  });
  return saving;
}

void EnergyDataManager::SetUpEnergyData(std::shared_ptr<EnergySO> energySo) {
  Saving();  // the reset for the next run is in place from the first call
  if (isInitialized || !energySo) return;
  // Must come before the load, because each save key is built from this id.
  userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
  _energySo = std::move(energySo);
  // Loading comes before subscribing; otherwise a subscription that delivers the present value at
  // once would write the record's starting values over the stored ones.
  LoadEnergyData();
  auto& record = *_energySo;
  Saving().Add(record.CurrentEnergy().Subscribe([](std::int32_t v) { SaveEnergy(v); }));
  Saving().Add(record.RemainingTime().Subscribe([](const std::string& v) { SaveRemainingTime(v); }));
  Saving().Add(record.MaxEnergy().Subscribe([](std::int32_t v) { SaveMaxLives(v); }));
  isInitialized = true;
}

void EnergyDataManager::LoadEnergyData() {
  if (!_energySo) return;
  // Each read passes a default to use where the player has no stored value.
  auto remaining = SaveController::LoadData(SaveKeys::RemainingTime(userID), std::string(SaveKeys::kDefaultRemainingTime));
  auto current = SaveController::LoadData(SaveKeys::CurrentEnergy(userID), SaveKeys::kDefaultCurrentEnergy);
  auto max = SaveController::LoadData(SaveKeys::MaxEnergy(userID), SaveKeys::kDefaultMaxEnergy);
  _energySo->CurrentEnergy().SetValue(current);
  _energySo->RemainingTime().SetValue(remaining);
  _energySo->MaxEnergy().SetValue(max);
}

void EnergyDataManager::SaveEnergy(std::int32_t currentEnergy) {
  SaveController::SaveData(SaveKeys::CurrentEnergy(userID), currentEnergy);
}

void EnergyDataManager::SaveRemainingTime(const std::string& remainingTime) {
  SaveController::SaveData(SaveKeys::RemainingTime(userID), remainingTime);
}

void EnergyDataManager::SaveMaxLives(std::int32_t maxLives) {
  SaveController::SaveData(SaveKeys::MaxEnergy(userID), maxLives);
}
