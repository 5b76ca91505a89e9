/*
 * Places groups of objects on a timer that speeds up as play goes on. StartSpawn waits once and
 * sets isSpawning; Update then counts time and picks either an ordinary group or, at most once, a
 * mascot group. Both end in Place, which copies the group's objects under the shared parent.
 */
#include "minigame/animals/SpawnManager.h"

#include <algorithm>

#include "minigame/animals/MiniGameController_KupuKupu.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
constexpr float kIntervalStep = 0.2f;
constexpr float kShortestInterval = 1.0f;
}  // namespace

void SpawnManager::Awake() {
  spawnDelay = maxSpawnDelay;
  // Starts full, so the first group comes on the first update after the opening delay.
  currentSpawnDelay = maxSpawnDelay;
}

rt::Routine SpawnManager::BeginAfterFirstDelay() {
  co_await rt::WaitSeconds(firstSpawnDelay);
  isSpawning = true;
}

void SpawnManager::StartSpawn() { StartCoroutine(BeginAfterFirstDelay()); }

void SpawnManager::Update() {
  if (!isSpawning) return;
  currentSpawnDelay += rt::Time::deltaTime();
  if (currentSpawnDelay < spawnDelay) return;
  ++currentSpawnIndex;
  // The chance is drawn only once the group may be the mascot's.
  if (currentSpawnIndex < minPemoIndex || hasSpawnPemo || !gameController || !gameController->getPemoChance())
    SpawnObject();
  else
    SpawnPemo();
  currentSpawnDelay = 0;
  // From 3 s the intervals run 2.8, 2.6 and so on, reaching 1 s after ten groups. The std::max
  // keeps the upper bound from falling below the lower one, which std::clamp requires, even if
  // maxSpawnDelay is 0.5.
  spawnDelay = std::clamp(spawnDelay - kIntervalStep, kShortestInterval, std::max(kShortestInterval, maxSpawnDelay));
}

void SpawnManager::SpawnObject() {
  if (spawnTemplate.empty()) return;
  const auto& group = spawnTemplate[std::size_t(rt::Engine::Get().random().Range(0, int(spawnTemplate.size())))];
  if (group) Place(*group, "objects");
}

void SpawnManager::SpawnPemo() {
  if (hasSpawnPemo) return;
  // Set before the list is checked, so an empty list also uses up the single turn.
  hasSpawnPemo = true;
  if (pemoTemplate.empty()) return;
  const auto& group = pemoTemplate[std::size_t(rt::Engine::Get().random().Range(0, int(pemoTemplate.size())))];
  if (group) Place(*group, "pemo");
}

void SpawnManager::Place(const SpawnTemplate& group, const char* kind) {
  auto& pool = rt::Engine::Get().pool();
  for (const SpawnedObject& item : group.GetObjects()) {
    if (!item.SpawnObject()) continue;
    auto& o = pool.Spawn(*item.SpawnObject(), {}, rt::Quat::Identity(), spawnedObjectParent);
    o.transform().SetLocalPosition(item.SpawnPosition());
  }
  rt::Trace::Emit("group_placed", {{"index", currentSpawnIndex}, {"kind", std::string(kind)}});
}
