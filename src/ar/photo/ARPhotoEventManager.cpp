/*
 * Holds the hub's three static events and the functions that send them, and empties all three when
 * the engine resets, so handlers from one run are not called in the next.
 */
#include "ar/photo/ARPhotoEventManager.h"

#include "platform/runtime/Engine.h"

ARPhotoEventManager::ARPhotoDelegate ARPhotoEventManager::OnClickBalloonEvent;
ARPhotoEventManager::TapStickerBalloon ARPhotoEventManager::OnTapStickerBaloon_E;
ARPhotoEventManager::ViewStickerTutorial ARPhotoEventManager::OnViewStickerTutorial_E;

namespace {
// Set during static initialisation, which puts the reset hook in place without any caller
// registering it.
const bool kRegistered = [] {
  rt::Engine::AddResetHook([] { ARPhotoEventManager::ClearAll(); });
  return true;
}();
}  // namespace

void ARPhotoEventManager::Fire_ClickBalloon(const std::string& id) { OnClickBalloonEvent.Send(id); }
void ARPhotoEventManager::Fire_TapStickerBalloon() { OnTapStickerBaloon_E.Send(); }
void ARPhotoEventManager::Fire_ViewStickerTutorial() { OnViewStickerTutorial_E.Send(); }

void ARPhotoEventManager::ClearAll() {
  OnClickBalloonEvent.Clear();
  OnTapStickerBaloon_E.Clear();
  OnViewStickerTutorial_E.Clear();
}
