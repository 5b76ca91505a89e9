#pragma once
// The items of a static economy manager whose counts are kept per player: set up once per
// program run with the player id from the profile, every count loaded, then saved again on
// each change (every count is written at set-up, as each subscription is told its value at
// once). Changes made before set-up are not saved. When another player signs in later in the
// run, that player's id is taken and their counts are loaded.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "account/profile/ProfileSO.h"
#include "economy/save/RunSubscriptions.h"
#include "economy/save/SaveController.h"
#include "platform/rx/Rx.h"

template <class Item>
class PlayerItemList {
 public:
  using KeyFn = std::string (*)(std::string_view userId, const Item& item);
  using CountFn = rx::IntReactiveProperty& (*)(Item& item);

  PlayerItemList(KeyFn key, CountFn count, std::int32_t defaultCount)
      : key_(key), count_(count), default_(defaultCount) {}

  void SetUp(const std::vector<std::shared_ptr<Item>>& items) {
    if (isInitialized) return;
    userID = Orvik::ProfileSO::Load(Orvik::ProfileSO::kResourceName)->UserId().Value();
    _items.clear();
    std::copy_if(items.begin(), items.end(), std::back_inserter(_items), [](const auto& i) { return i != nullptr; });
    Load();
    for (const auto& item : _items) {
      Item* saved = item.get();
      saving_.Add(count_(*saved).Subscribe([this, saved](std::int32_t value) { Save(*saved, value); }));
    }
    saving_.FollowPlayer([this](const std::string& id) {
      userID = id;
      Load();
    });
    isInitialized = true;
  }
  void Load() {
    for (const auto& item : _items) count_(*item).SetValue(SaveController::LoadData(key_(userID, *item), default_));
  }
  void Save(const Item& item, std::int32_t value) const { SaveController::SaveData(key_(userID, item), value); }

  std::string userID;
  std::vector<std::shared_ptr<Item>> _items;
  bool isInitialized = false;

 private:
  KeyFn key_;
  CountFn count_;
  std::int32_t default_;
  // A new runtime is a new program run: set-up happens again.
  RunSubscriptions saving_{[this] {
    _items.clear();
    userID.clear();
    isInitialized = false;
  }};
};
