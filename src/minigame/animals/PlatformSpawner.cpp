/*
 * Stacks prefabs upward from the spawner's own position, with lastSpawnPosition as the shared
 * cursor that each Place call moves on. StartSpawn waits, builds the initial run in a single frame
 * and then lets Update add timed steps.
 */
#include "minigame/animals/PlatformSpawner.h"

#include "minigame/animals/MiniGameController_Bebek.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
rt::Random& Dice() { return rt::Engine::Get().random(); }
}  // namespace

void PlatformSpawner::Awake() {
  // The timer starts full, so the first timed step comes on the first update after the initial
  // build.
  spawnDelay = currentSpawnDelay = maxSpawnDelay;
  lastSpawnPosition = transform().position();
}

void PlatformSpawner::StartSpawn() { StartCoroutine(BuildAfterDelay()); }

rt::Routine PlatformSpawner::BuildAfterDelay() {
  co_await rt::WaitSeconds(firstSpawnDelay);
  for (std::int32_t i = 0; i < numberOfPlatforms; ++i) SpawnStep();
  isSpawning = true;
}

void PlatformSpawner::Update() {
  if (!isSpawning) return;
  currentSpawnDelay += rt::Time::deltaTime();
  if (currentSpawnDelay < spawnDelay) return;
  ++currentSpawnIndex;
  // Only timed steps count towards the index, and the chance is drawn last, once the other
  // conditions hold.
  if (float(currentSpawnIndex) >= minPemoIndex && !hasSpawnPemo && gameController && gameController->getPemoChance())
    SpawnPemoCoin();
  else
    SpawnStep();
  currentSpawnDelay = 0;
}

void PlatformSpawner::SpawnStep() {
  // Values 51 to 99 pass, so 49 steps in 100 get an extra: about 24 an obstacle and 25 a coin.
  if (Dice().Range(0, 100) > 50) Place(Dice().Range(0, 100) > 50 ? obstacleTemplate : coinTemplate);
  if (platformTemplates.empty()) return;
  Place(platformTemplates[std::size_t(Dice().Range(0, int(platformTemplates.size())))]);
}

void PlatformSpawner::SpawnPemoCoin() {
  if (hasSpawnPemo) return;
  hasSpawnPemo = true;
  Place(pemoCoinTemplate);
  rt::Trace::Emit("pemo_placed", {{"x", lastSpawnPosition.x}, {"y", lastSpawnPosition.y}});
}

void PlatformSpawner::Place(const rt::Prefab* prefab) {
  // The cursor moves even for a null prefab, which leaves a wider gap.
  lastSpawnPosition.y += Dice().Range(minY, maxY);
  lastSpawnPosition.x = Dice().Range(-levelWidth, levelWidth);
  if (prefab) rt::Engine::Get().pool().Spawn(*prefab, lastSpawnPosition);
}
