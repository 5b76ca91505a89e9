/*
 * Binds one recipe to its entry on screen. Set-up subscribes to the power-up's stock and to each
 * ingredient's total, and those streams drive the redraws. A click on the craft button only
 * changes the recipe's data; the new stock, count and button state come back through the
 * subscriptions. The formula button passes the recipe on as an event, so the entry needs no link
 * to the panel that shows it.
 */
#include "economy/craft/View_CraftItem.h"

#include <string>
#include <utility>

#include "ar/scan/ARRasaEventManager.h"
#include "economy/Item_Collection.h"
#include "economy/craft/Item_Craft.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

void View_CraftItem::Start() { SetUp(itemCraft); }

void View_CraftItem::OnEnable() {
  if (_craftButton) craftClick_ = _craftButton->onClick.AddListener([this] { onCraftButtonClicked(); });
  if (_formulaButton) formulaClick_ = _formulaButton->onClick.AddListener([this] { onFormulaButtonClicked(); });
}

void View_CraftItem::OnDisable() {
  if (_craftButton) _craftButton->onClick.RemoveListener(std::exchange(craftClick_, 0));
  if (_formulaButton) _formulaButton->onClick.RemoveListener(std::exchange(formulaClick_, 0));
}

void View_CraftItem::SetUp(Item_Craft* item) {
  itemCraft = item;
  if (!itemCraft) return;
  if (craftViewImageOn) craftViewImageOn->sprite = itemCraft->CraftBoxImageOn();
  if (craftViewImageOff) craftViewImageOff->sprite = itemCraft->CraftBoxImageOff();
  // The callbacks capture this, so the subscriptions are tied to the component's lifetime and not
  // to enable and disable.
  itemCraft->CurrentPowerUp().Subscribe([this](std::int32_t amount) { UpdatePowerUpAmount(amount); }).AddTo(*this);
  for (const auto& ingredient : itemCraft->Ingredients())
    if (auto* collection = ingredient.ItemIngredient())
      collection->CollectionTotal.Subscribe([this](std::int32_t) { CheckIsCraftAvailable(); }).AddTo(*this);
  // Needed for a recipe with no ingredient items: no total is subscribed to, so nothing else would
  // switch the craft button off.
  CheckIsCraftAvailable();
  // Needed for a recipe without a power-up: its stock stream stays silent, and this call draws the
  // 0 and the off picture.
  UpdatePowerUpAmount(itemCraft->GetPowerUpAmount());
}

void View_CraftItem::UpdatePowerUpAmount(std::int32_t amount) {
  const bool held = amount > 0;
  if (powerUpAmountIndicator) powerUpAmountIndicator->SetActive(held);
  // The two pictures are switched in opposition, so one shows at a time: stock 0 shows the off
  // picture, stock 1 or more the on picture.
  if (craftViewImageOn) craftViewImageOn->gameObject().SetActive(held);
  if (craftViewImageOff) craftViewImageOff->gameObject().SetActive(!held);
  if (textPowerUpAmount) textPowerUpAmount->text = std::to_string(amount);
}

void View_CraftItem::CheckIsCraftAvailable() {
  if (!itemCraft) return;
  const bool available = itemCraft->IsCraftAvailable();
  // This is the gate for crafting by click, since the click handler calls the craft without a test
  // of its own.
  if (_craftButton) _craftButton->interactable = available;
  if (_ketersediaan) _ketersediaan->text = std::to_string(available ? itemCraft->CraftableCount() : 0);
}

void View_CraftItem::onCraftButtonClicked() {
  if (itemCraft) itemCraft->CraftPowerUp();
}

void View_CraftItem::onFormulaButtonClicked() { ARRasaEventManager::Fire_FormulaClicked(itemCraft); }
