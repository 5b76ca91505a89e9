/*
 * Connects scans to collecting. A tracked image sets the collect button's look and state through
 * SetButtonColor; a click collects the last tracked id from DataManager and reports success or
 * failure through the event hub. CanCollect is the one test behind both the button and the
 * collecting, so the two follow the same rule. Start hands this component's item lists to the
 * managers.
 */
#include "ar/scan/AlbumManager.h"

#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/DataManager.h"
#include "economy/collection/CollectManager.h"
#include "economy/powerup/PowerUpManager.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Selectable.h"

bool AlbumManager::CanCollect(const std::string& cardID) {
  // An id that no item carries would only start a cooldown and announce nothing.
  return CollectManager::GetItemCollection(cardID) && CollectManager::IsAvailableToCollect(cardID);
}

void AlbumManager::Start() {
  CollectManager::SetUpCollectionList(_itemCollections);
  PowerUpManager::SetUpPowerUpList(_powerUpCollections);
}

void AlbumManager::OnEnable() {
  ARRasaEventManager::OnRasaImageTrackedEvent.Subscribe(this, &AlbumManager::SetButtonColor);
  if (collectButton) {
    rt::Ref<AlbumManager> self(this);
    // The listener holds a Ref and tests it, so a click arriving after this component is gone does
    // nothing.
    click_ = collectButton->onClick.AddListener([self] {
      if (self) self->HandleCollectButtonClicked();
    });
  }
}

void AlbumManager::OnDisable() {
  ARRasaEventManager::OnRasaImageTrackedEvent.Unsubscribe(this, &AlbumManager::SetButtonColor);
  if (collectButton) collectButton->onClick.RemoveListener(click_);
  click_ = 0;
}

void AlbumManager::SetButtonColor(const std::string& cardID) {
  const bool available = CanCollect(cardID);
  if (collectButtonImage) collectButtonImage->sprite = available ? availableSprite : notAvailableSprite;
  if (collectButton) collectButton->interactable = available;
}

void AlbumManager::HandleCollectButtonClicked() {
  rt::Log::Debug("last tracked ID : " + DataManager::lastTrackedId);
  Collect(DataManager::lastTrackedId);
}

void AlbumManager::Collect(const std::string& trackedId) {
  // Tested again here because the answer may have changed since the scan that enabled the button.
  if (CanCollect(trackedId)) {
    CollectManager::Collect(trackedId);
    ARRasaEventManager::Fire_Collect_Success(CollectManager::GetItemCollection(trackedId));
  } else {
    // The id may belong to no item, in which case the handlers receive null.
    ARRasaEventManager::Fire_Collect_Failed(CollectManager::GetItemCollection(trackedId));
  }
  // Collecting can start a cooldown, so the button is refreshed at once instead of waiting for the
  // next scan.
  SetButtonColor(trackedId);
}
