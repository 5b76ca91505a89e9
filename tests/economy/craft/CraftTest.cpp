/*
 * Checks crafting from the button to the stock. The scene wires a recipe entry and the craft
 * pop-up around two ingredients, 5 BEBEK and 1 KEJU, and one power-up. A click on the craft button
 * takes each ingredient's amount, adds one unit up to a stock of 99 and fires the success event,
 * which shows the pop-up. The entry's widgets follow the totals and the stock as they change, so
 * the cases set values and read the widgets straight away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/craft/Item_Craft.h"
#include "economy/craft/View_CraftItem.h"
#include "economy/craft/View_PopUpCraft.h"
#include "economy/powerup/Item_PowerUp.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"

namespace {

std::shared_ptr<Item_Collection> Item(ZUPType kind, int total) {
  auto item = std::make_shared<Item_Collection>();
  item->CollectionName = kind;
  item->CollectionTotal.SetValue(total);
  return item;
}

// A recipe entry with every widget it drives, and the craft pop-up, in one scene.
struct CraftScene : SceneFixture {
  std::shared_ptr<Item_Collection> bebek = Item(ZUPType::ANIMAL_BEBEK, 5);
  std::shared_ptr<Item_Collection> keju = Item(ZUPType::FLAVOR_KEJU, 1);
  std::shared_ptr<Item_PowerUp> extraTime = std::make_shared<Item_PowerUp>();
  Item_Craft recipe;
  View_CraftItem* entry = nullptr;
  rt::Image *boxOn = nullptr, *boxOff = nullptr, *popUpImage = nullptr;
  rt::GameObject* badge = nullptr;
  rt::Text *stock = nullptr, *count = nullptr;
  rt::Button *craft = nullptr, *formula = nullptr;
  rt::UIPanel* popUp = nullptr;
  std::vector<Item_Craft*> formulaClicks;
  std::vector<Item_PowerUp*> crafted;

  // The recipe takes `bebekAmount` ducks and `kejuAmount` cheeses, in that order; 0 leaves
  // the kind out.
  CraftScene(int bebekAmount, int kejuAmount) {
    extraTime->_powerUpType = PowerUpID::PowerUp_ExtraTime;
    extraTime->_powerUpImageOn = "powerup_extra_time";
    recipe.Item_name = "Waktu Tambahan";
    recipe._powerUpItem = extraTime;
    recipe._craftBoxImageOn = "craft_box_extra_time";
    recipe._craftBoxImageOff = "craft_box_extra_time_off";
    if (bebekAmount > 0) recipe._ingredients.push_back({bebek, bebekAmount});
    if (kejuAmount > 0) recipe._ingredients.push_back({keju, kejuAmount});

    // The entry, like the pop-up further down, is created inactive and switched on once its fields
    // are filled, so that its components wake up fully wired.
    auto& o = scene->CreateObject("Entry", nullptr, false);
    boxOn = &scene->CreateObject("BoxOn", &o.transform()).AddComponent<rt::Image>();
    boxOff = &scene->CreateObject("BoxOff", &o.transform()).AddComponent<rt::Image>();
    badge = &scene->CreateObject("Badge", &o.transform());
    stock = &scene->CreateObject("Stock", &badge->transform()).AddComponent<rt::Text>();
    count = &scene->CreateObject("Ketersediaan", &o.transform()).AddComponent<rt::Text>();
    craft = &scene->CreateObject("Craft", &o.transform()).AddComponent<rt::Button>();
    formula = &scene->CreateObject("Formula", &o.transform()).AddComponent<rt::Button>();
    entry = &o.AddComponent<View_CraftItem>();
    entry->itemCraft = &recipe;
    entry->craftViewImageOn = boxOn;
    entry->craftViewImageOff = boxOff;
    entry->powerUpAmountIndicator = badge;
    entry->textPowerUpAmount = stock;
    entry->_craftButton = craft;
    entry->_formulaButton = formula;
    entry->_ketersediaan = count;

    auto& p = scene->CreateObject("PopUpCraft", nullptr, false);
    popUp = &p.AddComponent<rt::UIPanel>();
    popUpImage = &scene->CreateObject("Picture", &p.transform()).AddComponent<rt::Image>();
    auto& view = p.AddComponent<View_PopUpCraft>();
    view.popUpElement = popUp;
    view.trackedItemImage = popUpImage;

    // The two listeners record the pointers the events carry, so a case can check both which
    // object was announced and how often.
    ARRasaEventManager::OnFormulaClicked.Subscribe({nullptr, {}, [this](Item_Craft* c) { formulaClicks.push_back(c); }});
    ARRasaEventManager::OnCraft_Success.Subscribe({nullptr, {}, [this](Item_PowerUp* i) { crafted.push_back(i); }});
    o.SetActive(true);
    p.SetActive(true);
    driver.Step();
  }
};

TEST(Craft, ACraftTakesTheAmountsAddsOneAndAnnouncesThePowerUp) {
  CraftScene s(2, 1);
  EXPECT_TRUE(s.craft->IsInteractable());
  // 5 BEBEK at 2 each allow 2 crafts and 1 KEJU allows 1; the smaller number counts.
  EXPECT_EQ(s.count->text, "1");
  EXPECT_EQ(s.boxOn->sprite->name, "craft_box_extra_time");
  EXPECT_EQ(s.boxOff->sprite->name, "craft_box_extra_time_off");
  EXPECT_FALSE(s.badge->activeSelf()) << "none held yet";
  // The box pictures follow the stock and not the ingredients: the recipe can be crafted here, yet
  // the off box shows because no unit is held. After the click it is the other way round, with the
  // on box shown and nothing left to craft.
  EXPECT_FALSE(s.boxOn->gameObject().activeSelf());
  EXPECT_TRUE(s.boxOff->gameObject().activeSelf());

  ASSERT_TRUE(s.craft->Click());
  EXPECT_EQ(s.bebek->CollectionTotal.Value(), 3);
  EXPECT_EQ(s.keju->CollectionTotal.Value(), 0);
  EXPECT_EQ(s.extraTime->PowerUpAmount().Value(), 1);
  EXPECT_EQ(s.count->text, "0");
  EXPECT_FALSE(s.craft->IsInteractable());
  // With KEJU at 0 the button refuses the click, and the unchanged stock shows that no second
  // craft ran.
  EXPECT_FALSE(s.craft->Click()) << "the button is the guard";
  EXPECT_EQ(s.extraTime->PowerUpAmount().Value(), 1);
  EXPECT_EQ(s.stock->text, "1");
  EXPECT_TRUE(s.badge->activeSelf());
  EXPECT_TRUE(s.boxOn->gameObject().activeSelf());
  EXPECT_FALSE(s.boxOff->gameObject().activeSelf());
  EXPECT_EQ(s.crafted, (std::vector<Item_PowerUp*>{s.extraTime.get()}));
  EXPECT_TRUE(s.popUp->IsVisible());
  EXPECT_EQ(s.popUpImage->sprite->name, "powerup_extra_time");
  s.driver.RunFor(10);
  EXPECT_EQ(s.popUp->state(), rt::UIPanel::State::Visible) << "it stays until closed";

  // A total found again later makes the recipe craftable again at once.
  s.keju->AddCollectionAmount(1);
  // The totals are now 3 and 1, which allow 3 / 2 = 1 and 1 / 1 = 1 crafts.
  EXPECT_TRUE(s.craft->IsInteractable());
  EXPECT_EQ(s.count->text, "1");
}

TEST(Craft, AvailabilityIsTheSmallestWholeNumberOfCraftsTheTotalsAllow) {
  struct Case {
    int bebek, keju;
    bool available;
    const char* shown;
  };
  // At 3 and 2 a craft, totals of 7 and 4 give 7 / 3 = 2 and 4 / 2 = 2. With 9 and 0 the missing
  // kind blocks the recipe. 300 and 200 show 100, so this count is not capped at 99 as the stock
  // is, and a negative total shows 0.
  for (const Case& c : {Case{7, 4, true, "2"}, Case{3, 2, true, "1"}, Case{2, 1, false, "0"}, Case{9, 0, false, "0"},
                        Case{300, 200, true, "100"}, Case{-4, 5, false, "0"}}) {
    CraftScene s(3, 2);
    s.bebek->CollectionTotal.SetValue(c.bebek);
    s.keju->CollectionTotal.SetValue(c.keju);
    EXPECT_EQ(s.craft->interactable, c.available) << c.bebek << "/" << c.keju;
    EXPECT_EQ(s.count->text, c.shown) << c.bebek << "/" << c.keju;
  }
}

TEST(Craft, ARecipeWithoutIngredientsIsNeverAvailable) {
  // With no ingredient there is no smallest number to take; the result is 0 and not an unlimited
  // count.
  CraftScene s(0, 0);
  EXPECT_FALSE(s.craft->interactable);
  EXPECT_EQ(s.count->text, "0");
}

TEST(Craft, AtAStockOf99TheCraftedUnitIsLostButTheIngredientsAreTaken) {
  CraftScene s(2, 1);
  s.extraTime->PowerUpAmount().SetValue(99);
  ASSERT_TRUE(s.craft->Click());
  EXPECT_EQ(s.extraTime->PowerUpAmount().Value(), 99);
  EXPECT_EQ(s.bebek->CollectionTotal.Value(), 3);
  EXPECT_EQ(s.keju->CollectionTotal.Value(), 0);
  EXPECT_EQ(s.stock->text, "99");
}

TEST(Craft, TheFormulaButtonAnnouncesItsRecipeWhileTheEntryIsActive) {
  CraftScene s(2, 0);
  ASSERT_TRUE(s.formula->Click());
  EXPECT_EQ(s.formulaClicks, (std::vector<Item_Craft*>{&s.recipe}));
  s.entry->gameObject().SetActive(false);
  s.entry->gameObject().SetActive(true);
  // Deactivation has to remove the click listener: one left behind would answer this click too and
  // bring the count to 3.
  ASSERT_TRUE(s.formula->Click());
  EXPECT_EQ(s.formulaClicks.size(), 2u) << "one click, one announcement after reactivation";
}

}  // namespace
