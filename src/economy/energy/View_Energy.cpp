/*
 * Draws the energy record as a bar and a time text, redrawn by the record's own change streams.
 */
#include "economy/energy/View_Energy.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void View_Energy::Initialize(std::shared_ptr<EnergySO> energySo) {
  _energySo = std::move(energySo);
  if (!_energySo) {
    rt::Log::Warning("[View_Energy] no energy record set on '" + gameObject().name() + "'");
    return;
  }
  // Units become a fraction of the bar: 3 gives 3 / 5 = 0.6. The callback captures this, so the
  // subscription must end with the view.
  _energySo->CurrentEnergy().Subscribe([this](std::int32_t v) { SetEnergy(float(v) / kBarUnits); }).AddTo(*this);
  _energySo->RemainingTime().Subscribe([this](const std::string& t) { SetRemainingTime(t); }).AddTo(*this);
  _energySo->MaxEnergy().Subscribe([this](std::int32_t v) { SetMaxLives(v); }).AddTo(*this);
}

void View_Energy::SetEnergy(float currentEnergy) {
  if (auto* bar = EnergyBar.get()) bar->SetFillAmount(currentEnergy);
}

void View_Energy::SetRemainingTime(const std::string& remainingTime) {
  if (auto* label = RemainingTimeText.get()) label->text = remainingTime;
}
