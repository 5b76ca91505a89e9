/*
 * Shows the crafted power-up's picture in a pop-up each time a craft success event arrives while
 * the component is enabled.
 */
#include "economy/craft/View_PopUpCraft.h"

#include "ar/scan/ARRasaEventManager.h"
#include "economy/powerup/Item_PowerUp.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"

void View_PopUpCraft::OnEnable() { ARRasaEventManager::OnCraft_Success.Subscribe(this, &View_PopUpCraft::OnCraftSuccess); }

void View_PopUpCraft::OnDisable() {
  ARRasaEventManager::OnCraft_Success.Unsubscribe(this, &View_PopUpCraft::OnCraftSuccess);
}

void View_PopUpCraft::OnCraftSuccess(Item_PowerUp* item) {
  // A recipe without a power-up fires the event with null; no pop-up opens then.
  if (!item) return;
  if (trackedItemImage) trackedItemImage->sprite = item->PowerUpImageOn();
  if (popUpElement) popUpElement->Show();
}
