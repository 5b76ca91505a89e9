/*
 * Holds the scan screen's static event fields and forwards each Fire call to its field. Screens
 * subscribe to the fields directly, as AlbumManager does, while senders such as ARScanManager use
 * the Fire methods. The fields are static and so outlive any one runtime, which is why a reset
 * hook empties them.
 */
#include "ar/scan/ARRasaEventManager.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

ARRasaEventManager::TrackedImageDelegate ARRasaEventManager::OnRasaImageTrackedEvent;
ARRasaEventManager::LostTrackedImageDelegate ARRasaEventManager::OnRasaImageLostTrackedEvent;
ARRasaEventManager::CollectImageDelegate ARRasaEventManager::OnCollect_Success;
ARRasaEventManager::CollectImageDelegate ARRasaEventManager::OnCollect_Failed;
ARRasaEventManager::CraftImageDelegate ARRasaEventManager::OnCraft_Success;
ARRasaEventManager::FormulaImageDelegate ARRasaEventManager::OnFormulaClicked;

namespace {
// The bool exists only for its initializer, which registers the hook during static initialization,
// before any code has to ask for it.
const bool kRegistered = [] {
  rt::Engine::AddResetHook([] { ARRasaEventManager::ClearAll(); });
  return true;
}();
}  // namespace

void ARRasaEventManager::Fire_RasaImageTracked(const std::string& trackedImageName) {
  rt::Log::Debug("----- Event Received : " + trackedImageName);
  OnRasaImageTrackedEvent.Send(trackedImageName);
}
void ARRasaEventManager::Fire_RasaImageLostTracked() { OnRasaImageLostTrackedEvent.Send(); }
void ARRasaEventManager::Fire_Collect_Success(Item_Collection* o) { OnCollect_Success.Send(o); }
// The item may be null: AlbumManager reports a failed collect with whatever its id lookup
// returned, so handlers must check it.
void ARRasaEventManager::Fire_Collect_Failed(Item_Collection* o) { OnCollect_Failed.Send(o); }
void ARRasaEventManager::Fire_Craft_Success(Item_PowerUp* o) { OnCraft_Success.Send(o); }
void ARRasaEventManager::Fire_FormulaClicked(Item_Craft* itemCraft) { OnFormulaClicked.Send(itemCraft); }

// An event field added to this class has to be cleared here too, or its old subscriptions would
// survive a reset.
void ARRasaEventManager::ClearAll() {
  OnRasaImageTrackedEvent.Clear();
  OnRasaImageLostTrackedEvent.Clear();
  OnCollect_Success.Clear();
  OnCollect_Failed.Clear();
  OnCraft_Success.Clear();
  OnFormulaClicked.Clear();
}
