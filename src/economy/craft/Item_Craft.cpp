/*
 * Works out what the album totals allow for a recipe and carries out a craft. Availability and
 * count are computed from the ingredient totals on each call, so there is no cached result to
 * refresh. A craft changes the stock and the totals first and announces itself afterwards.
 */
#include "economy/craft/Item_Craft.h"

#include <algorithm>
#include <limits>

#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/powerup/Item_PowerUp.h"
#include "economy/save/SaveKeys.h"
#include "platform/runtime/Trace.h"

rx::Observable<std::int32_t> Item_Craft::CurrentPowerUp() const {
  // This stream never emits, so a subscriber to a recipe without a power-up gets no first value
  // and must draw the zero itself.
  if (!_powerUpItem) return rx::Observable<std::int32_t>([](rx::Observer<std::int32_t>) { return rx::Subscription(); });
  return _powerUpItem->PowerUpAmount().AsObservable();
}

std::int32_t Item_Craft::GetPowerUpAmount() const { return _powerUpItem ? _powerUpItem->PowerUpAmount().Value() : 0; }

bool Item_Craft::IsCraftAvailable() const {
  if (_ingredients.empty()) return false;
  return std::all_of(_ingredients.begin(), _ingredients.end(), [](const CraftIngredient& i) {
    return i.ItemIngredient() && i.ItemIngredient()->CollectionTotal.Value() >= i.ItemAmount();
  });
}

std::int32_t Item_Craft::CraftableCount() const {
  if (!IsCraftAvailable()) return 0;
  std::int32_t count = std::numeric_limits<std::int32_t>::max();
  for (const auto& i : _ingredients) {
    // An amount below 1 would take nothing: it does not limit the count.
    if (i.ItemAmount() < 1) continue;
    // Whole division, and the scarcest ingredient decides: totals 7 and 5 with amounts 2 and 1
    // give min(3, 5) = 3.
    count = std::min(count, i.ItemIngredient()->CollectionTotal.Value() / i.ItemAmount());
  }
  // An untouched maximum means no ingredient set a limit; that reads as 0, not as a huge count.
  return count == std::numeric_limits<std::int32_t>::max() ? 0 : count;
}

void Item_Craft::CraftPowerUp() {
  if (_powerUpItem) _powerUpItem->AddPowerUpAmount(1);
  for (const auto& i : _ingredients)
    if (i.ItemIngredient()) i.ItemIngredient()->AddCollectionAmount(-i.ItemAmount());
  if (_powerUpItem)
    rt::Trace::Emit("craft", {{"recipe", Item_name},
                              {"kind", SaveKeys::ToString(_powerUpItem->PowerUpType())},
                              {"stock", _powerUpItem->PowerUpAmount().Value()}});
  // Fired last so that handlers find the new stock and totals; the pointer is null for a recipe
  // without a power-up.
  ARRasaEventManager::Fire_Craft_Success(_powerUpItem.get());
}
