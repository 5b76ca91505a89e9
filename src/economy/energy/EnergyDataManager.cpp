#include "economy/energy/EnergyDataManager.h"

#include <vector>

#include "account/profile/ProfileSO.h"
#include "economy/save/SaveController.h"
#include "platform/runtime/Engine.h"

namespace {
// Held for the rest of the program run.
std::vector<rx::Subscription>& Saving() {
  static std::vector<rx::Subscription> subscriptions;
  return subscriptions;
}
}  // namespace

void EnergyDataManager::RegisterReset() {
  static const bool registered = [] {
    // A new runtime is a new program run: set-up happens again.
    rt::Engine::AddResetHook([] {
      for (auto& s : Saving()) s.Dispose();
      Saving().clear();
      isInitialized = false;
      userID.clear();
      _energySo.reset();
    });
    return true;
  }();
  (void)registered;
}

void EnergyDataManager::SetUpEnergyData(std::shared_ptr<EnergySO> energySo) {
  RegisterReset();
  if (isInitialized || !energySo) return;
  userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
  _energySo = std::move(energySo);
  LoadEnergyData();
  auto& record = *_energySo;
  Saving().push_back(record.CurrentEnergy().Subscribe([](std::int32_t v) { SaveEnergy(v); }));
  Saving().push_back(record.RemainingTime().Subscribe([](const std::string& v) { SaveRemainingTime(v); }));
  Saving().push_back(record.MaxEnergy().Subscribe([](std::int32_t v) { SaveMaxLives(v); }));
  isInitialized = true;
}

void EnergyDataManager::LoadEnergyData() {
  if (!_energySo) return;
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
