#include "economy/powerup/PowerUpManager.h"

#include "account/profile/ProfileSO.h"
#include "economy/save/SaveController.h"

// Held for the rest of the program run.
RunSubscriptions& PowerUpManager::Saving() {
  static RunSubscriptions saving([] {
    _itemCollections.clear();
    userID.clear();
    isInitialized = false;
  });
  return saving;
}

void PowerUpManager::SetUpPowerUpList(const std::vector<std::shared_ptr<Item_PowerUp>>& collections) {
  Saving();  // the reset for the next run is in place from the first call
  if (isInitialized) return;
  userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
  _itemCollections.clear();
  for (const auto& item : collections)
    if (item) _itemCollections.push_back(item);
  LoadPowerUpData();
  for (const auto& item : _itemCollections) {
    const Item_PowerUp* saved = item.get();
    // Told the current value at once, so every stock is written during set-up.
    Saving().Add(item->PowerUpAmount().Subscribe([saved](std::int32_t) { SavePowerUp(*saved); }));
  }
  Saving().FollowPlayer([](const std::string& id) {
    userID = id;
    LoadPowerUpData();
  });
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
