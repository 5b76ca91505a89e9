#pragma once
// The album's counts per player: loads every known item's total once per program run, saves
// each total again on every change, tests the once-a-day rule per card and player, and counts
// a collect. The player id in the keys is the one the profile held at set-up, and that of any
// player who signs in later in the run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/Item_Collection.h"
#include "economy/save/PlayerItemList.h"
#include "economy/save/SaveKeys.h"

class CollectManager {
 public:
  static constexpr std::string_view collectTotalID = SaveKeys::kTotalCollect;
  static constexpr std::string_view collectTimeID = SaveKeys::kCollectTime;

  // Once per program run; later calls change nothing.
  static void SetUpCollectionList(const std::vector<std::shared_ptr<Item_Collection>>& collections);
  static void LoadCollectionData();
  static void SaveCollectionData(const Item_Collection& item);
  // True when the card was never collected or its last collect is 24 hours or more ago.
  static bool IsAvailableToCollect(const std::string& cardID);
  // Counts the card's item up by one and starts its cooldown; does not test availability.
  static void Collect(const std::string& cardID);
  // The known item whose kind's member name is exactly cardID; null when none.
  static Item_Collection* GetItemCollection(const std::string& cardID);

  static bool IsInitialized() { return Totals().isInitialized; }
  static const std::string& UserID() { return Totals().userID; }
  static const std::vector<std::shared_ptr<Item_Collection>>& ItemCollections() { return Totals()._items; }

 private:
  // The known items with the player id and the set-up flag.
  static PlayerItemList<Item_Collection>& Totals();
};
