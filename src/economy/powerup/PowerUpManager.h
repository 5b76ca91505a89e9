#pragma once
// The power-up stocks per player: loads every known kind's stock once per program run and saves
// it again on every change. The player id in the keys is the one the profile held at set-up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/powerup/Item_PowerUp.h"
#include "economy/save/SaveKeys.h"

class PowerUpManager {
 public:
  static constexpr std::string_view collectTotalID = SaveKeys::kTotalPowerUp;

  // Once per program run; later calls change nothing.
  static void SetUpPowerUpList(const std::vector<std::shared_ptr<Item_PowerUp>>& collections);
  static void LoadPowerUpData();
  static void SavePowerUp(const Item_PowerUp& item);

  static bool IsInitialized() { return isInitialized; }
  static const std::string& UserID() { return userID; }
  static const std::vector<std::shared_ptr<Item_PowerUp>>& PowerUps() { return _itemCollections; }

 private:
  static void RegisterReset();
  static inline std::string userID;
  static inline std::vector<std::shared_ptr<Item_PowerUp>> _itemCollections;
  static inline bool isInitialized = false;
};
