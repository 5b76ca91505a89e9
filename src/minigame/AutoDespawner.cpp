/*
 * Adds up frame time and returns the object to the pool once despawnDelay is reached.
 */
#include "minigame/AutoDespawner.h"

#include "platform/runtime/Engine.h"

void AutoDespawner::Awake() {
  OfferOperation("Despawn", [this] { Despawn(); });
}

void AutoDespawner::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }

void AutoDespawner::Update() {
  currentTime += rt::Time::deltaTime();
  if (currentTime >= despawnDelay) Despawn();
}
