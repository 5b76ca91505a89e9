/*
 * Turns the economy's JSON into linked records and hands them to the managers. Reading goes in a
 * fixed order, collections, formula slots, power-ups, then recipes, because later sections look up
 * records made by earlier ones. Small helpers replace missing or wrongly typed fields with
 * fallbacks, so a bad entry costs a log line and not an exception. The finished set is cached in
 * the data assets, and later loads return that same set.
 */
#include "scenes/economy/EconomyItems.h"

#include <string>

#include "economy/Item_Collection.h"
#include "economy/collection/CollectManager.h"
#include "economy/craft/Item_Craft.h"
#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/PowerUp.h"
#include "economy/powerup/PowerUpManager.h"
#include "economy/save/SaveKeys.h"
#include "platform/runtime/DataAssets.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"
#include "scenes/SceneData.h"

namespace scenes {

using nlohmann::json;

namespace {

// Compares against the names SaveKeys gives the ids, so the JSON must spell them the same way. An
// id missing from this list cannot be read from the data at all.
std::optional<PowerUpID> ParsePowerUpID(const std::string& name) {
  for (auto id : {PowerUpID::PowerUp_RemoveObstacle, PowerUpID::PowerUp_ExtraTime, PowerUpID::PowerUp_ExtraLife,
                  PowerUpID::PowerUp_ExtraScore})
    if (SaveKeys::ToString(id) == name) return id;
  return std::nullopt;
}

// A missing key, a value that is not a string and a node that is not an object all give an empty
// string.
std::string Text(const json& node, const char* key) {
  return node.contains(key) && node[key].is_string() ? node[key].get<std::string>() : std::string();
}

// The type of the fallback decides the type read: with the fallback 1 a JSON value of 2.7 is read
// as the int 2, with 1.0f it stays 2.7.
template <class T>
T Number(const json& node, const char* key, T fallback) {
  return node.contains(key) && node[key].is_number() ? node[key].get<T>() : fallback;
}

// The effect object of one kind, with the designer's values.
std::shared_ptr<const rt::Prefab> EffectTemplate(PowerUpID kind, const json& effect) {
  const bool immediate = effect.contains("expiresImmediately") && effect["expiresImmediately"].is_boolean()
                             ? effect["expiresImmediately"].get<bool>()
                             : false;
  const float lifeTime = Number(effect, "lifeTime", 10.0f);
  const int extraLife = Number(effect, "extraLife", 1);
  const float extraTime = Number(effect, "extraTime", 0.0f);
  const float scoreMultiply = Number(effect, "scoreMultiply", 1.0f);
  const std::string name(SaveKeys::ToString(kind));
  // The values are captured by copy, so the template does not depend on the JSON after this call.
  return std::make_shared<rt::Prefab>(name, [=](rt::GameObject& o) {
    PowerUp* p = nullptr;
    // `p` is used straight after the switch without a check, so an id added to the enum and to
    // ParsePowerUpID needs a case here too.
    switch (kind) {
      case PowerUpID::PowerUp_ExtraLife: p = &o.AddComponent<PowerUp_ExtraLife>(); break;
      case PowerUpID::PowerUp_ExtraTime: p = &o.AddComponent<PowerUp_ExtraTime>(); break;
      case PowerUpID::PowerUp_ExtraScore: p = &o.AddComponent<PowerUp_ExtraScore>(); break;
      case PowerUpID::PowerUp_RemoveObstacle: p = &o.AddComponent<PowerUp_RemoveObstacle>(); break;
    }
    p->expiresImmediately = immediate;
    p->powerUpLifeTime = lifeTime;
    // The casts give each effect only the value its class has; an "extraLife" written for an
    // extra-time effect is read but goes nowhere.
    if (auto* life = dynamic_cast<PowerUp_ExtraLife*>(p)) life->extraLife = extraLife;
    if (auto* time = dynamic_cast<PowerUp_ExtraTime*>(p)) time->extraTime = extraTime;
    if (auto* score = dynamic_cast<PowerUp_ExtraScore*>(p)) score->scoreMultiply = scoreMultiply;
  });
}

// Returns a reference without copying, so `data` must outlive its use. The fallback is static for
// the same reason: a local empty array would be gone on return.
const json& List(const json& data, const char* key) {
  static const json empty = json::array();
  return data.is_object() && data.contains(key) && data[key].is_array() ? data[key] : empty;
}

}  // namespace

// A linear search that returns the first match. ReadEconomyItems uses it on the half-filled set to
// detect repeats.
std::shared_ptr<Item_Collection> EconomyItems::Collection(ZUPType kind) const {
  for (const auto& c : collections)
    if (c->CollectionName == kind) return c;
  return nullptr;
}

std::shared_ptr<Item_PowerUp> EconomyItems::PowerUp(PowerUpID kind) const {
  for (const auto& p : powerUps)
    if (p->PowerUpType() == kind) return p;
  return nullptr;
}

EconomyItems ReadEconomyItems(const json& data) {
  EconomyItems out;
  for (const json& entry : List(data, "collection")) {
    auto kind = ParseZUPType(Text(entry, "kind"));
    // Checked against the records accepted so far, so the first entry of a kind wins and repeats
    // are dropped.
    if (!kind || out.Collection(*kind)) {
      rt::Log::Warning("Economy items: collection entry of unknown or repeated kind \"" + Text(entry, "kind") + "\"");
      continue;
    }
    auto item = std::make_shared<Item_Collection>();
    item->CollectionName = *kind;
    item->CollectionImageOn = Text(entry, "imageOn");
    item->CollectionImageOff = Text(entry, "imageOff");
    item->PopUpImage = Text(entry, "popUp");
    item->FormulaImageOn = Text(entry, "formulaOn");
    item->FormulaImageOff = Text(entry, "formulaOff");
    out.collections.push_back(std::move(item));
  }
  // Every kind has a record, so a scan or a game never meets a kind without one.
  for (int k = 0; k < kZUPTypeCount; ++k) {
    const auto kind = static_cast<ZUPType>(k);
    if (out.Collection(kind)) continue;
    rt::Log::Warning("Economy items: no collection entry of " + std::string(ToString(kind)));
    auto item = std::make_shared<Item_Collection>();
    item->CollectionName = kind;
    out.collections.push_back(std::move(item));
  }
  for (const json& entry : List(data, "formulaSlots")) {
    auto kind = entry.is_string() ? ParseZUPType(entry.get<std::string>()) : std::nullopt;
    if (kind && out.Collection(*kind))
      out.formulaSlots.push_back(*kind);
    else
      rt::Log::Warning("Economy items: formula slot of a kind with no collection entry");
  }
  for (const json& entry : List(data, "powerUps")) {
    auto kind = ParsePowerUpID(Text(entry, "kind"));
    if (!kind || out.PowerUp(*kind)) {
      rt::Log::Warning("Economy items: power-up entry of unknown or repeated kind \"" + Text(entry, "kind") + "\"");
      continue;
    }
    auto item = std::make_shared<Item_PowerUp>();
    item->_powerUpType = *kind;
    item->_powerUpImageOn = Text(entry, "imageOn");
    item->_powerUpImageOff = Text(entry, "imageOff");
    item->powerUpEffectTemplate =
        EffectTemplate(*kind, entry.contains("effect") && entry["effect"].is_object() ? entry["effect"] : json::object());
    out.powerUps.push_back(std::move(item));
  }
  for (const json& entry : List(data, "recipes")) {
    auto kind = ParsePowerUpID(Text(entry, "powerUp"));
    // Finds only power-ups read above; recipes have to stay the last section.
    auto powerUp = kind ? out.PowerUp(*kind) : nullptr;
    if (!powerUp) {
      rt::Log::Warning("Economy items: recipe \"" + Text(entry, "name") + "\" makes no known power-up");
      continue;
    }
    auto recipe = std::make_shared<Item_Craft>();
    recipe->Item_name = Text(entry, "name");
    recipe->_powerUpItem = powerUp;
    recipe->_craftBoxImageOn = Text(entry, "craftBoxOn");
    recipe->_craftBoxImageOff = Text(entry, "craftBoxOff");
    // One unknown ingredient drops the whole recipe, since keeping the rest would make it cheaper
    // than designed.
    bool complete = true;
    for (const json& part : List(entry, "ingredients")) {
      auto itemKind = ParseZUPType(Text(part, "item"));
      auto item = itemKind ? out.Collection(*itemKind) : nullptr;
      if (!item) {
        complete = false;
        break;
      }
      // Amounts of 0, -3 or none at all become 1, so no ingredient is free.
      recipe->_ingredients.push_back({item, std::max(1, Number(part, "amount", 1))});
    }
    if (!complete || recipe->_ingredients.empty()) {
      rt::Log::Warning("Economy items: recipe \"" + recipe->Item_name + "\" has an unknown or no ingredient");
      continue;
    }
    out.recipes.push_back(std::move(recipe));
  }
  return out;
}

// The map holds shared pointers, so the returned reference stays valid when other assets are
// added, as long as this entry remains.
const EconomyItems& LoadEconomyItems() {
  auto& assets = rt::DataAssets<EconomyItems>();
  auto it = assets.find(kEconomyItemsData);
  if (it == assets.end())
    it = assets.emplace(kEconomyItemsData, std::make_shared<EconomyItems>(ReadEconomyItems(LoadSceneData(kEconomyItemsData))))
             .first;
  return *it->second;
}

// Both managers get the same shared records that LoadEconomyItems returns, not copies of them.
void SetUpEconomyManagers() {
  const EconomyItems& items = LoadEconomyItems();
  CollectManager::SetUpCollectionList(items.collections);
  PowerUpManager::SetUpPowerUpList(items.powerUps);
}

}  // namespace scenes
