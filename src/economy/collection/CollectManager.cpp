#include "economy/collection/CollectManager.h"

#include "account/profile/ProfileSO.h"
#include "economy/energy/DailyTimeSystem.h"
#include "economy/save/SaveController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {
// Held for the rest of the program run.
std::vector<rx::Subscription>& Saving() {
  static std::vector<rx::Subscription> subscriptions;
  return subscriptions;
}
}  // namespace

void CollectManager::RegisterReset() {
  static const bool registered = [] {
    // A new runtime is a new program run: set-up happens again.
    rt::Engine::AddResetHook([] {
      for (auto& s : Saving()) s.Dispose();
      Saving().clear();
      _itemCollections.clear();
      userID.clear();
      isInitialized = false;
    });
    return true;
  }();
  (void)registered;
}

void CollectManager::SetUpCollectionList(const std::vector<std::shared_ptr<Item_Collection>>& collections) {
  RegisterReset();
  if (isInitialized) return;
  userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
  _itemCollections.clear();
  for (const auto& item : collections)
    if (item) _itemCollections.push_back(item);
  LoadCollectionData();
  for (const auto& item : _itemCollections) {
    Item_Collection* saved = item.get();
    // Told the current value at once, so every total is written during set-up.
    Saving().push_back(item->CollectionTotal.Subscribe([saved](std::int32_t) { SaveCollectionData(*saved); }));
  }
  isInitialized = true;
}

void CollectManager::LoadCollectionData() {
  for (const auto& item : _itemCollections)
    item->CollectionTotal.SetValue(
        SaveController::LoadData(SaveKeys::TotalCollect(userID, item->CollectionName), SaveKeys::kDefaultTotalCollect));
}

void CollectManager::SaveCollectionData(const Item_Collection& item) {
  SaveController::SaveData(SaveKeys::TotalCollect(userID, item.CollectionName), item.CollectionTotal.Value());
}

bool CollectManager::IsAvailableToCollect(const std::string& cardID) {
  const std::string saved =
      SaveController::LoadData(SaveKeys::CollectTime(userID, cardID), std::string(SaveKeys::kDefaultCollectTime));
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
  SaveController::SaveData(SaveKeys::CollectTime(userID, cardID),
                           DailyTimeSystem::FormatTime(DailyTimeSystem::GetCurrentTime()));
  rt::Trace::Emit("collect", {{"card", cardID}, {"total", item ? item->CollectionTotal.Value() : 0}});
}

Item_Collection* CollectManager::GetItemCollection(const std::string& cardID) {
  for (const auto& item : _itemCollections)
    if (ToString(item->CollectionName) == cardID) return item.get();
  return nullptr;
}
