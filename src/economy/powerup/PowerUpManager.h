#pragma once
// The power-up stocks per player: loads every known kind's stock once per program run and saves
// it again on every change. The player id in the keys is the one the profile held at set-up,
// and that of any player who signs in later in the run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/powerup/Item_PowerUp.h"
#include "economy/save/PlayerItemList.h"
#include "economy/save/SaveKeys.h"

class PowerUpManager {
 public:
  static constexpr std::string_view collectTotalID = SaveKeys::kTotalPowerUp;

  // Once per program run; later calls change nothing.
  static void SetUpPowerUpList(const std::vector<std::shared_ptr<Item_PowerUp>>& collections);
  static void LoadPowerUpData();
  static void SavePowerUp(const Item_PowerUp& item);

  static bool IsInitialized() { return Stocks().isInitialized; }
  static const std::string& UserID() { return Stocks().userID; }
  static const std::vector<std::shared_ptr<Item_PowerUp>>& PowerUps() { return Stocks()._items; }

 private:
  // The known kinds with the player id and the set-up flag.
  static PlayerItemList<Item_PowerUp>& Stocks();
};
