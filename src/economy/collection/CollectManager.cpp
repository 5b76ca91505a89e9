#include "economy/collection/CollectManager.h"

#include "economy/energy/DailyTimeSystem.h"
#include "economy/save/SaveController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

PlayerItemList<Item_Collection>& CollectManager::Totals() {
  static PlayerItemList<Item_Collection> totals(
      [](std::string_view userId, const Item_Collection& item) { return SaveKeys::TotalCollect(userId, item.CollectionName); },
      [](Item_Collection& item) -> rx::IntReactiveProperty& { return item.CollectionTotal; },
      SaveKeys::kDefaultTotalCollect);
  return totals;
}

void CollectManager::SetUpCollectionList(const std::vector<std::shared_ptr<Item_Collection>>& collections) {
  Totals().SetUp(collections);
}

void CollectManager::LoadCollectionData() { Totals().Load(); }

void CollectManager::SaveCollectionData(const Item_Collection& item) {
  Totals().Save(item, item.CollectionTotal.Value());
}

bool CollectManager::IsAvailableToCollect(const std::string& cardID) {
  const std::string saved =
      SaveController::LoadData(SaveKeys::CollectTime(UserID(), cardID), std::string(SaveKeys::kDefaultCollectTime));
  if (saved.empty()) return true;
  auto last = DailyTimeSystem::ParseTime(saved);
  if (!last) {
    // Only this program writes the key, always in the parser's form; a damaged value would
    // otherwise lock the card for good, and the next collect writes a readable time.
    rt::Log::Warning("Unreadable collect time of " + cardID + ": " + saved);
    return true;
  }
  const auto span = DailyTimeSystem::CompareTime(DailyTimeSystem::GetCurrentTime(), *last);
  // Whole days, truncated toward zero: a time in the future stays locked until a day after it.
  return std::chrono::duration_cast<std::chrono::days>(span).count() > 0;
}

void CollectManager::Collect(const std::string& cardID) {
  Item_Collection* item = GetItemCollection(cardID);
  if (item) item->AddCollectionAmount(1);
  SaveController::SaveData(SaveKeys::CollectTime(UserID(), cardID),
                           DailyTimeSystem::FormatTime(DailyTimeSystem::GetCurrentTime()));
  rt::Trace::Emit("collect", {{"card", cardID}, {"total", item ? item->CollectionTotal.Value() : 0}});
}

Item_Collection* CollectManager::GetItemCollection(const std::string& cardID) {
  for (const auto& item : ItemCollections())
    if (ToString(item->CollectionName) == cardID) return item.get();
  return nullptr;
}
