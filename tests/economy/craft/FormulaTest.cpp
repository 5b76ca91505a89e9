/*
 * Checks which picture each ingredient slot of the formula panel shows for a clicked recipe. The
 * scene builds one slot per kind in a given order, and the formula event drives the panel. Slot
 * order decides the outcome: recipe slots are lit until the first PEMO or BLACK slot that is in
 * the recipe, and from there on recipe slots are dimmed and the others hidden.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/craft/Item_Craft.h"
#include "economy/craft/View_Formula.h"
#include "economy/craft/View_Ingredient.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"

namespace {

// The formula panel with one slot per kind given, in that order.
struct FormulaScene : SceneFixture {
  // The map keeps the items alive; the slots hold bare pointers to them. The kinds passed in must
  // be distinct, since a repeated one would replace the item an earlier slot points to.
  std::map<ZUPType, std::shared_ptr<Item_Collection>> items;
  std::vector<View_Ingredient*> slots;
  View_Formula* formula = nullptr;
  rt::UIPanel* panel = nullptr;
  rt::Text* title = nullptr;

  explicit FormulaScene(const std::vector<ZUPType>& slotKinds) {
    auto& o = scene->CreateObject("Formula", nullptr, false);
    panel = &o.AddComponent<rt::UIPanel>();
    title = &scene->CreateObject("Title", &o.transform()).AddComponent<rt::Text>();
    formula = &o.AddComponent<View_Formula>();
    formula->uieFormula = panel;
    formula->title = title;
    for (ZUPType kind : slotKinds) {
      auto item = std::make_shared<Item_Collection>();
      item->CollectionName = kind;
      item->FormulaImageOn = "on_" + std::string(ToString(kind));
      item->FormulaImageOff = "off_" + std::string(ToString(kind));
      items[kind] = item;
      auto& slotObject = scene->CreateObject(std::string(ToString(kind)), &o.transform());
      auto& slot = slotObject.AddComponent<View_Ingredient>();
      slot._itemCollection = item.get();
      slot._ingredientImage = &slotObject.AddComponent<rt::Image>();
      // A marker picture, so that a case can tell a slot that was never written from one that was.
      slot._ingredientImage->sprite = "untouched";
      slots.push_back(&slot);
      formula->viewIngredients.push_back(&slot);
    }
    o.SetActive(true);
    driver.Step();
  }
  Item_Craft Recipe(const std::vector<ZUPType>& kinds) {
    Item_Craft recipe;
    recipe.Item_name = "Resep";
    // at throws for a kind that has no slot in the scene, so a recipe can name only kinds given to
    // the constructor.
    for (ZUPType k : kinds) recipe._ingredients.push_back({items.at(k), 1});
    return recipe;
  }
  // Each slot: "-" when hidden, else the picture it shows.
  std::vector<std::string> Look() const {
    std::vector<std::string> out;
    for (auto* s : slots) out.push_back(s->gameObject().activeSelf() ? s->_ingredientImage->sprite->name : "-");
    return out;
  }
};

using ZT = ZUPType;

TEST(Formula, ARecipeWithoutMascotOrBlackLightsItsSlotsAndHidesTheMascotAndBlackOnes) {
  FormulaScene s({ZT::ANIMAL_BEBEK, ZT::ANIMAL_GAJAH, ZT::FLAVOR_KEJU, ZT::FLAVOR_SUSU, ZT::PEMO, ZT::BLACK});
  Item_Craft recipe = s.Recipe({ZT::FLAVOR_KEJU, ZT::ANIMAL_BEBEK});
  ARRasaEventManager::Fire_FormulaClicked(&recipe);
  // The recipe lists KEJU before BEBEK, but the result stands in slot order. GAJAH and SUSU are
  // not in the recipe and show the off picture, while PEMO and BLACK are hidden.
  EXPECT_EQ(s.Look(), (std::vector<std::string>{"on_ANIMAL_BEBEK", "off_ANIMAL_GAJAH", "on_FLAVOR_KEJU",
                                                "off_FLAVOR_SUSU", "-", "-"}));
  EXPECT_EQ(s.title->text, "Resep");
  EXPECT_TRUE(s.panel->IsVisible());
}

TEST(Formula, AMascotInTheRecipeDimsItsSlotAndEveryLaterOneAndHidesLaterNonRecipeSlots) {
  FormulaScene s({ZT::ANIMAL_BEBEK, ZT::FLAVOR_KEJU, ZT::PEMO, ZT::ANIMAL_GAJAH, ZT::FLAVOR_SUSU, ZT::BLACK});
  Item_Craft recipe = s.Recipe({ZT::FLAVOR_KEJU, ZT::PEMO, ZT::ANIMAL_BEBEK, ZT::FLAVOR_SUSU});
  ARRasaEventManager::Fire_FormulaClicked(&recipe);
  // The recipe names PEMO before BEBEK, yet BEBEK stays lit because its slot comes first. GAJAH is
  // hidden here and not dimmed because its slot comes after PEMO.
  EXPECT_EQ(s.Look(), (std::vector<std::string>{"on_ANIMAL_BEBEK", "on_FLAVOR_KEJU", "off_PEMO", "-",
                                                "off_FLAVOR_SUSU", "-"}));
}

TEST(Formula, ABlackSlotFirstInTheRecipeDimsTheWholeRecipe) {
  FormulaScene s({ZT::BLACK, ZT::ANIMAL_BEBEK, ZT::ANIMAL_GAJAH, ZT::PEMO});
  Item_Craft recipe = s.Recipe({ZT::ANIMAL_BEBEK, ZT::BLACK});
  ARRasaEventManager::Fire_FormulaClicked(&recipe);
  EXPECT_EQ(s.Look(), (std::vector<std::string>{"off_BLACK", "off_ANIMAL_BEBEK", "-", "-"}));
}

TEST(Formula, ARecipeWithNoIngredientsChangesNoSlotAndAnInactivePanelHearsNothing) {
  FormulaScene s({ZT::ANIMAL_BEBEK, ZT::PEMO});
  Item_Craft empty = s.Recipe({});
  ARRasaEventManager::Fire_FormulaClicked(&empty);
  EXPECT_EQ(s.Look(), (std::vector<std::string>{"untouched", "untouched"}));
  s.formula->gameObject().SetActive(false);
  Item_Craft recipe = s.Recipe({ZT::ANIMAL_BEBEK});
  // Both recipes carry the title "Resep", so without this marker an ignored event could not be
  // told from a handled one.
  s.title->text = "before";
  ARRasaEventManager::Fire_FormulaClicked(&recipe);
  EXPECT_EQ(s.title->text, "before");
}

}  // namespace
