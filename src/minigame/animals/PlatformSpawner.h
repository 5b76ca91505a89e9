#pragma once
// Builds the duck's tower: an initial run of spawn steps, then one more step every
// `spawnDelay` seconds. Each step places a platform, sometimes with a coin or an obstacle
// below it, each thing 0.2 to 1.5 units higher than the one before.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Pool.h"
#include "platform/runtime/Routine.h"

class MiniGameController_Bebek;

class PlatformSpawner : public rt::Component {
 public:
  float firstSpawnDelay = 0.5f;  // seconds from StartSpawn to the initial build
  float maxSpawnDelay = 1.0f;    // seconds between two later steps
  float spawnDelay = 0;
  float currentSpawnDelay = 0;
  bool isSpawning = false;
  std::vector<const rt::Prefab*> platformTemplates;
  const rt::Prefab* obstacleTemplate = nullptr;
  const rt::Prefab* coinTemplate = nullptr;
  const rt::Prefab* pemoCoinTemplate = nullptr;
  std::int32_t numberOfPlatforms = 200;
  float levelWidth = 3;
  float minY = 0.2f, maxY = 1.5f;
  rt::Vec3 lastSpawnPosition;
  float minPemoIndex = 10;
  bool hasSpawnPemo = false;
  std::int32_t currentSpawnIndex = 0;
  MiniGameController_Bebek* gameController = nullptr;

  void StartSpawn();
  void StopSpawn() { isSpawning = false; }
  // One step: a platform, or a coin or obstacle and then a platform.
  void SpawnStep();
  void SpawnPemoCoin();

  void Awake() override;
  void Update() override;

 private:
  rt::Routine BuildAfterDelay();
  void Place(const rt::Prefab* prefab);
};
