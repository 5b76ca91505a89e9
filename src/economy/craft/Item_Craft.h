#pragma once
// A recipe: the power-up kind it makes, its entry pictures and its ingredients, each an album
// item and the amount a craft takes of it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/Texture.h"
#include "platform/rx/Rx.h"

class Item_Collection;
class Item_PowerUp;

class CraftIngredient {
 public:
  std::shared_ptr<Item_Collection> _itemIngredient;
  std::int32_t _itemAmount = 1;  // at least 1

  Item_Collection* ItemIngredient() const { return _itemIngredient.get(); }
  std::int32_t ItemAmount() const { return _itemAmount; }
};

class Item_Craft {
 public:
  // Set with the asset.
  std::string Item_name;  // the recipe's title on the formula panel
  std::shared_ptr<Item_PowerUp> _powerUpItem;
  rt::Sprite _craftBoxImageOn;   // entry picture when at least one power-up is held
  rt::Sprite _craftBoxImageOff;  // entry picture when none is held
  std::vector<CraftIngredient> _ingredients;

  const rt::Sprite& CraftBoxImageOn() const { return _craftBoxImageOn; }
  const rt::Sprite& CraftBoxImageOff() const { return _craftBoxImageOff; }
  const std::vector<CraftIngredient>& Ingredients() const { return _ingredients; }
  Item_PowerUp* PowerUpItem() const { return _powerUpItem.get(); }
  // The power-up's stock: its current value at once, then every change.
  rx::Observable<std::int32_t> CurrentPowerUp() const;

  std::int32_t GetPowerUpAmount() const;
  // Whether every ingredient is held in its amount (and there is at least one ingredient).
  bool IsCraftAvailable() const;
  // How many crafts the totals allow now; 0 when not available.
  std::int32_t CraftableCount() const;
  // One craft: the stock + 1 (clamped to 99), every ingredient's amount taken from its total,
  // then the success event. It does not test availability.
  void CraftPowerUp();
};
