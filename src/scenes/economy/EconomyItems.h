#pragma once
// The economy's designer data: the collectable items of every kind, the power-up items with
// their effect templates, the recipes and the order of the formula panel's slots, read from
// assets/economy/items.json into records shared by every scene of the program run.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/SharedTypes.h"

class Item_Collection;
class Item_Craft;
class Item_PowerUp;

namespace scenes {

inline constexpr const char* kEconomyItemsData = "economy/items.json";

struct EconomyItems {
  std::vector<std::shared_ptr<Item_Collection>> collections;  // in album order
  std::vector<std::shared_ptr<Item_PowerUp>> powerUps;        // in the order the games offer them
  std::vector<std::shared_ptr<Item_Craft>> recipes;           // in the order of the recipe pages
  std::vector<ZUPType> formulaSlots;                          // the formula panel's slots, in order

  // Every kind has one (see ReadEconomyItems).
  std::shared_ptr<Item_Collection> Collection(ZUPType kind) const;
  // Null when no record of that kind was read.
  std::shared_ptr<Item_PowerUp> PowerUp(PowerUpID kind) const;
};

// Records made from designer data; entries naming an unknown kind, or a recipe ingredient or
// power-up that no entry has, are logged and left out. Ingredient amounts below 1 count as 1.
// A kind with no collection entry gets a record without pictures (logged), after the others.
EconomyItems ReadEconomyItems(const nlohmann::json& data);

// The program run's records, read from assets/economy/items.json on first use.
const EconomyItems& LoadEconomyItems();

// Sets up the collection and power-up managers with the program run's records (once per run:
// later calls change nothing).
void SetUpEconomyManagers();

}  // namespace scenes
