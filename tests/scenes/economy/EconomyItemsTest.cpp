/*
 * Checks how the economy's JSON becomes the records for collections, power-ups and recipes. The
 * shipped data is compared with the art manifest and with its own raw entries, and a small
 * hand-made document shows what is dropped or filled in when entries are bad. The last test goes
 * through the managers, to see that saved amounts reach the same records that LoadEconomyItems
 * hands out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "DeviceRun.h"
#include "economy/Item_Collection.h"
#include "economy/collection/CollectManager.h"
#include "economy/craft/Item_Craft.h"
#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/PowerUp.h"
#include "economy/powerup/PowerUpManager.h"
#include "economy/save/SaveKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"
#include "scenes/SceneData.h"
#include "scenes/economy/EconomyItems.h"

namespace {

using nlohmann::json;

// The picture names are the top-level keys of the manifest. If the manifest cannot be opened the
// parse throws, so the test fails instead of comparing with an empty set.
std::set<std::string> DrawnPictures() {
  std::ifstream in(std::string(GLINTMASK_ASSET_DIR) + "/art/manifest.json");
  const json manifest = json::parse(in);
  std::set<std::string> names;
  for (auto it = manifest.begin(); it != manifest.end(); ++it) names.insert(it.key());
  return names;
}

TEST(EconomyItems, TheShippedDataHasEveryKindRecipeAndPowerUpWithPicturesTheGeneratorDraws) {
  rt::Engine engine;
  const auto& items = scenes::LoadEconomyItems();
  const std::set<std::string> drawn = DrawnPictures();
  // Uses EXPECT and not ASSERT, so that one run lists all the pictures that are not drawn.
  auto expectDrawn = [&](const rt::Sprite& s, const std::string& what) {
    EXPECT_TRUE(drawn.count(s.name)) << what << ": \"" << s.name << "\" is not drawn";
  };
  ASSERT_EQ(items.collections.size(), std::size_t(kZUPTypeCount));
  EXPECT_EQ(items.collections.front()->CollectionName, ZUPType::ANIMAL_BEBEK) << "the album starts with the animals";
  for (const auto& c : items.collections) {
    const std::string kind(ToString(c->CollectionName));
    for (const rt::Sprite* s : {&c->CollectionImageOn, &c->CollectionImageOff, &c->PopUpImage, &c->FormulaImageOn,
                                &c->FormulaImageOff})
      expectDrawn(*s, kind);
  }
  EXPECT_EQ(items.formulaSlots.size(), std::size_t(kZUPTypeCount));

  ASSERT_EQ(items.powerUps.size(), 4u);
  for (const auto& p : items.powerUps) {
    expectDrawn(p->PowerUpImageOn(), "power-up");
    expectDrawn(p->PowerUpImageOff(), "power-up");
    ASSERT_NE(p->powerUpEffectTemplate, nullptr);
  }
  ASSERT_GE(items.recipes.size(), 2u);
  for (const auto& r : items.recipes) {
    expectDrawn(r->CraftBoxImageOn(), r->Item_name);
    expectDrawn(r->CraftBoxImageOff(), r->Item_name);
  }

  // One scan of cheese and one of the turtle craft the first recipe, and nothing else.
  items.Collection(ZUPType::FLAVOR_KEJU)->AddCollectionAmount(1);
  items.Collection(ZUPType::ANIMAL_KURAKURA)->AddCollectionAmount(1);
  // Each true adds 1. A total of 1 together with the check on the first recipe proves that no
  // other recipe became craftable.
  int craftable = 0;
  for (const auto& r : items.recipes) craftable += r->IsCraftAvailable();
  EXPECT_EQ(craftable, 1);
  EXPECT_TRUE(items.recipes.front()->IsCraftAvailable());
  EXPECT_EQ(items.recipes.front()->CraftableCount(), 1);
}

TEST(EconomyItems, EachPowerUpsEffectTemplateMakesItsOwnKindWithTheDesignersValues) {
  rt::Engine engine;
  // An empty scene is enough: Instantiate below needs an active scene to put the effect object in.
  engine.scenes().Register("Main", [](rt::Scene&) {});
  engine.scenes().LoadScene("Main");
  engine.Step(0.02f);
  // The raw entries are read beside the built items, so the expected values follow the data file
  // and a change of balance needs no change here.
  const json data = scenes::LoadSceneData(scenes::kEconomyItemsData);
  const auto& items = scenes::LoadEconomyItems();
  for (const json& entry : data["powerUps"]) {
    auto kind = entry["kind"].get<std::string>();
    std::shared_ptr<Item_PowerUp> item;
    // Matches by the name used in the save keys. The pointer stays null if an entry was not turned
    // into an item, and the ASSERT below then names the kind.
    for (const auto& p : items.powerUps)
      if (SaveKeys::ToString(p->PowerUpType()) == kind) item = p;
    ASSERT_NE(item, nullptr) << kind;
    auto& o = item->powerUpEffectTemplate->Instantiate(*engine.scenes().ActiveScene());
    auto* effect = o.GetComponent<PowerUp>();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(SaveKeys::ToString(effect->Kind()), kind);
    const json& values = entry["effect"];
    EXPECT_EQ(effect->expiresImmediately, values["expiresImmediately"].get<bool>()) << kind;
    EXPECT_EQ(effect->powerUpLifeTime, values["lifeTime"].get<float>()) << kind;
    // The cast succeeds only for the effect that has this value, so other kinds skip the check.
    if (auto* score = dynamic_cast<PowerUp_ExtraScore*>(effect)) {
      EXPECT_EQ(score->scoreMultiply, values["scoreMultiply"].get<float>());
    }
    if (auto* time = dynamic_cast<PowerUp_ExtraTime*>(effect)) {
      EXPECT_EQ(time->extraTime, values["extraTime"].get<float>());
    }
  }
}

TEST(EconomyItems, BadEntriesAreLoggedAndLeftOutAndEveryKindStillHasARecord) {
  rt::Engine engine;
  // Drops earlier messages, so that the Contains checks below can be met only by this reading.
  rt::Log::Clear();
  // Each list mixes good and bad entries. FLAVOR_KEJU comes twice, and NASI_GORENG, TEMPE and
  // PowerUp_Teleport are unknown names. Of the four recipes only the first survives: the second
  // wants a power-up that is not in this document's list, the third an unknown ingredient, and the
  // fourth has no ingredients.
  const json data = json::parse(R"({
    "collection": [{"kind": "FLAVOR_KEJU", "imageOn": "k"}, {"kind": "FLAVOR_KEJU"}, {"kind": "NASI_GORENG"}],
    "formulaSlots": ["FLAVOR_KEJU", "TEMPE"],
    "powerUps": [{"kind": "PowerUp_ExtraLife"}, {"kind": "PowerUp_Teleport"}],
    "recipes": [
      {"name": "good", "powerUp": "PowerUp_ExtraLife", "ingredients": [{"item": "FLAVOR_KEJU", "amount": 0}]},
      {"name": "no power-up", "powerUp": "PowerUp_ExtraScore", "ingredients": [{"item": "FLAVOR_KEJU"}]},
      {"name": "unknown item", "powerUp": "PowerUp_ExtraLife", "ingredients": [{"item": "TEMPE"}]},
      {"name": "empty", "powerUp": "PowerUp_ExtraLife", "ingredients": []}
    ]})");
  const auto items = scenes::ReadEconomyItems(data);
  ASSERT_EQ(items.collections.size(), std::size_t(kZUPTypeCount));
  EXPECT_EQ(items.Collection(ZUPType::FLAVOR_KEJU)->CollectionImageOn.name, "k") << "the first entry counts";
  // BLACK is not mentioned in the data, so its record was filled in by the reader. Lookups by kind
  // rely on that.
  EXPECT_NE(items.Collection(ZUPType::BLACK), nullptr);
  EXPECT_EQ(items.formulaSlots, (std::vector<ZUPType>{ZUPType::FLAVOR_KEJU}));
  ASSERT_EQ(items.powerUps.size(), 1u);
  ASSERT_EQ(items.recipes.size(), 1u);
  EXPECT_EQ(items.recipes[0]->Item_name, "good");
  EXPECT_EQ(items.recipes[0]->Ingredients()[0].ItemAmount(), 1) << "an amount below 1 counts as 1";
  EXPECT_TRUE(rt::Log::Contains("NASI_GORENG"));
  EXPECT_TRUE(rt::Log::Contains("unknown item"));
  // An array where an object is expected gives no recipes and does not throw.
  EXPECT_TRUE(scenes::ReadEconomyItems(json::array()).recipes.empty());
}

TEST(EconomyItems, SettingUpTheManagersLoadsThePlayersTotalsAndStocksIntoTheSharedRecords) {
  store_test::ScratchDir device;
  device_test::DeviceRun run(device.path(), device_test::Moment(1));
  // The amounts must be in the save before SetUpEconomyManagers, because that call copies them
  // into the records and nothing steps the engine afterwards.
  run.save.SetInt("0_TotalCollect_PEMO", 2);
  run.save.SetInt("0_TotalPowerUp_PowerUp_ExtraScore", 5);
  scenes::SetUpEconomyManagers();
  const auto& items = scenes::LoadEconomyItems();
  EXPECT_TRUE(CollectManager::IsInitialized());
  EXPECT_TRUE(PowerUpManager::IsInitialized());
  EXPECT_EQ(items.Collection(ZUPType::PEMO)->CollectionTotal.Value(), 2);
  EXPECT_EQ(items.PowerUp(PowerUpID::PowerUp_ExtraScore)->PowerUpAmount().Value(), 5);
  // Compares pointers, not contents: the manager must hand out the shared record itself, or a
  // change made through one would be missed by the other.
  EXPECT_EQ(CollectManager::GetItemCollection("PEMO"), items.Collection(ZUPType::PEMO).get());
}

}  // namespace
