/*
 * Feeds the lives counter's notifications into the energy record, from where subscribers such as
 * the energy view and the save functions pick them up.
 */
#include "economy/energy/EnergyManager.h"

#include "economy/energy/EnergyDataManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void EnergyManager::Initialize(std::shared_ptr<EnergySO> energy) {
  _energySo = std::move(energy);
  if (!_energySo) {
    rt::Log::Warning("[EnergyManager] no energy record set on '" + gameObject().name() + "'");
    return;
  }
  // The first set-up of a run replaces the record's values with the stored ones, so anything
  // written to it earlier is lost.
  EnergyDataManager::SetUpEnergyData(_energySo);
}

void EnergyManager::OnLivesChanged(const rt::LivesStatus& livesStatus) {
  if (_energySo) _energySo->CurrentEnergy().SetValue(livesStatus.lives);
}

void EnergyManager::OnTimeToNextLifeChanged(const std::string& remainingTimeString) {
  if (_energySo) _energySo->RemainingTime().SetValue(remainingTimeString);
}

void EnergyManager::OnMaxLivesChanged(int newMaxLives) {
  if (_energySo) _energySo->MaxEnergy().SetValue(newMaxLives);
}
