#pragma once
// The album's counts per player: loads every known item's total once per program run, saves
// each total again on every change, tests the once-a-day rule per card and player, and counts
// a collect. The player id in the keys is the one the profile held at set-up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/Item_Collection.h"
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

  static bool IsInitialized() { return isInitialized; }
  static const std::string& UserID() { return userID; }
  static const std::vector<std::shared_ptr<Item_Collection>>& ItemCollections() { return _itemCollections; }

 private:
  static void RegisterReset();
  static inline std::string userID;
  static inline std::vector<std::shared_ptr<Item_Collection>> _itemCollections;
  static inline bool isInitialized = false;
};
