#include "economy/powerup/PowerUpManager.h"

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

void PowerUpManager::RegisterReset() {
  static const bool registered = [] {
    // A new runtime is a new program run: set-up happens again.
    rt::Engine::AddResetHook([] {
      for (auto& s : Saving()) s.Dispose();
      Saving().clear();
      _itemCollections.clear();
      userID.clear();
      isInitialized = false;
    });
    return true;
  }();
  (void)registered;
}

void PowerUpManager::SetUpPowerUpList(const std::vector<std::shared_ptr<Item_PowerUp>>& collections) {
  RegisterReset();
  if (isInitialized) return;
  userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
  _itemCollections.clear();
  for (const auto& item : collections)
    if (item) _itemCollections.push_back(item);
  LoadPowerUpData();
  for (const auto& item : _itemCollections) {
    const Item_PowerUp* saved = item.get();
    // Told the current value at once, so every stock is written during set-up.
    Saving().push_back(item->PowerUpAmount().Subscribe([saved](std::int32_t) { SavePowerUp(*saved); }));
  }
  isInitialized = true;
}

void PowerUpManager::LoadPowerUpData() {
  for (const auto& item : _itemCollections)
    item->PowerUpAmount().SetValue(
        SaveController::LoadData(SaveKeys::TotalPowerUp(userID, item->PowerUpType()), SaveKeys::kDefaultTotalPowerUp));
}

void PowerUpManager::SavePowerUp(const Item_PowerUp& item) {
  SaveController::SaveData(SaveKeys::TotalPowerUp(userID, item.PowerUpType()), item.PowerUpAmount().Value());
}
