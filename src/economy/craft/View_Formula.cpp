/*
 * Fills and opens the formula panel when a recipe's formula button is clicked. The click arrives
 * as an event while this component is enabled, sets the title, starts the walk over the slots and
 * shows the panel. The walk compares each slot's item kind with the recipe's ingredients, and its
 * result depends on slot order.
 */
#include "economy/craft/View_Formula.h"

#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/craft/Item_Craft.h"
#include "economy/craft/View_Ingredient.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"

void View_Formula::OnEnable() { ARRasaEventManager::OnFormulaClicked.Subscribe(this, &View_Formula::HandleFormulaClicked); }

void View_Formula::OnDisable() {
  ARRasaEventManager::OnFormulaClicked.Unsubscribe(this, &View_Formula::HandleFormulaClicked);
}

void View_Formula::HandleFormulaClicked(Item_Craft* itemCraft) {
  if (!itemCraft) return;
  if (title) title->text = itemCraft->Item_name;
  StartCoroutine(CheckFormula(itemCraft));
  if (uieFormula) uieFormula->Show();
}

rt::Routine View_Formula::CheckFormula(Item_Craft* itemCraft) {
  // Never cleared during the walk: a PEMO or BLACK slot of the recipe dims every later slot.
  bool mascotSeen = false, blackSeen = false;
  for (View_Ingredient* slot : viewIngredients) {
    // A slot without an item kind is passed over and keeps whatever state it had.
    if (!slot || !slot->itemCollection()) continue;
    Item_Collection& own = *slot->itemCollection();
    for (const CraftIngredient& ingredient : itemCraft->Ingredients()) {
      Item_Collection* item = ingredient.ItemIngredient();
      if (!item) continue;
      if (own.CollectionName == item->CollectionName) {
        if (item->CollectionName == ZUPType::BLACK)
          blackSeen = true;
        else if (item->CollectionName == ZUPType::PEMO)
          mascotSeen = true;
        // Example with slots A, PEMO, B, C and a recipe of A, PEMO and B: A is lit, PEMO raises
        // its flag before the picture is chosen and so gets the off picture, B is shown with the
        // off picture, and C is hidden.
        slot->gameObject().SetActive(true);
        slot->SetUpIngredient(mascotSeen || blackSeen ? item->FormulaImageOff : item->FormulaImageOn);
        break;
      }
      const bool special = own.CollectionName == ZUPType::BLACK || own.CollectionName == ZUPType::PEMO;
      // Provisional state for a slot not matched so far; a match on a later ingredient overwrites
      // it, and without one it stands.
      slot->gameObject().SetActive(!special && !(mascotSeen || blackSeen));
      slot->SetUpIngredient(own.FormulaImageOff);
    }
  }
  co_await rt::EndOfFrame{};
}
