/*
 * Keeps a power-up's stock within its limits and starts its effect in the active scene.
 */
#include "economy/powerup/Item_PowerUp.h"

#include <algorithm>
#include <string>

#include "economy/save/SaveKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

void Item_PowerUp::AddPowerUpAmount(std::int32_t addedValue) {
  _powerUpAmount.SetValue(_powerUpAmount.Value() + addedValue);
  // The sum is brought back into range: a stock at the maximum stays there after a craft, and a
  // removal larger than the stock ends at 0.
  _powerUpAmount.SetValue(std::clamp(_powerUpAmount.Value(), 0, kMaxAmount));
}

rt::GameObject* Item_PowerUp::ActivatePowerUp() const {
  rt::Scene* scene = rt::Engine::Get().scenes().ActiveScene();
  if (!powerUpEffectTemplate || !scene) {
    rt::Log::Warning("Power-up " + std::string(SaveKeys::ToString(_powerUpType)) + " has no effect to start");
    return nullptr;
  }
  rt::GameObject& effect = powerUpEffectTemplate->Instantiate(*scene);
  // Makes the copy active whatever state the template is kept in. Callers must expect null when
  // there is no template or scene.
  effect.SetActive(true);
  return &effect;
}
