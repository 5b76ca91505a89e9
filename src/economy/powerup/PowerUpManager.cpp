/*
 * Binds the generic per-player list to power-ups by supplying their save key, their stock property
 * and the default stock; the public calls only forward to it.
 */
#include "economy/powerup/PowerUpManager.h"

PlayerItemList<Item_PowerUp>& PowerUpManager::Stocks() {
  // Built on the first call and then shared. The lambdas capture nothing, so they convert to the
  // list's plain function pointers.
  static PlayerItemList<Item_PowerUp> stocks(
      [](std::string_view userId, const Item_PowerUp& item) { return SaveKeys::TotalPowerUp(userId, item.PowerUpType()); },
      [](Item_PowerUp& item) -> rx::IntReactiveProperty& { return item.PowerUpAmount(); }, SaveKeys::kDefaultTotalPowerUp);
  return stocks;
}

void PowerUpManager::SetUpPowerUpList(const std::vector<std::shared_ptr<Item_PowerUp>>& collections) {
  Stocks().SetUp(collections);
}

void PowerUpManager::LoadPowerUpData() { Stocks().Load(); }

void PowerUpManager::SavePowerUp(const Item_PowerUp& item) { Stocks().Save(item, item.PowerUpAmount().Value()); }
