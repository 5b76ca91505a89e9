/*
 * Holds the storage of the hub's static events and empties them when the engine resets, so that
 * callbacks bound to objects of the previous run are not called in the next.
 */
#include "minigame/EventController.h"

#include "platform/runtime/Engine.h"

EventController::GameStateEvent EventController::OnGameStateChangedEvent;
EventController::BoolEvent EventController::OnBonusActiveEvent;
EventController::RasaTypeEvent EventController::OnTargetRasaChangedEvent;
EventController::RasaCollidedEvent EventController::OnBiscuitRasaCollidedEvent;
EventController::BoolEvent EventController::OnSFXToggleChangedEvent;
EventController::BoolEvent EventController::OnMusicToggleChangedEvent;
EventController::LoadingComplete EventController::OnLoadingCompleteEvent;
EventController::BoolEvent EventController::OnObstaclePermitChangedEvent;

// An event added to the hub needs its own line here, or its subscribers survive the reset.
void EventController::ClearAll() {
  OnGameStateChangedEvent.Clear();
  OnBonusActiveEvent.Clear();
  OnTargetRasaChangedEvent.Clear();
  OnBiscuitRasaCollidedEvent.Clear();
  OnSFXToggleChangedEvent.Clear();
  OnMusicToggleChangedEvent.Clear();
  OnLoadingCompleteEvent.Clear();
  OnObstaclePermitChangedEvent.Clear();
}

namespace {
// The constant exists for its initialiser, which registers the hook during static initialisation
// without a call from elsewhere.
const bool kRegistered = [] {
  rt::Engine::AddResetHook([] { EventController::ClearAll(); });
  return true;
}();
}
