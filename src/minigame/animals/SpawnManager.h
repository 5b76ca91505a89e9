#pragma once
// The butterfly game's spawner: places groups of objects (coins, bees, the mascot) at a
// growing pace, each interval 0.2 s shorter than the one before, down to 1 s.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Pool.h"

class MiniGameController_KupuKupu;

// One object of a group: what to copy and where, in the space of the spawner's parent.
class SpawnedObject {
 public:
  rt::Vec3 spawnPosition;
  const rt::Prefab* spawnObject = nullptr;

  rt::Vec3 SpawnPosition() const { return spawnPosition; }
  const rt::Prefab* SpawnObject() const { return spawnObject; }
};

// A group placed together.
class SpawnTemplate {
 public:
  std::vector<SpawnedObject> Objects;
  const std::vector<SpawnedObject>& GetObjects() const { return Objects; }
};

class SpawnManager : public rt::Component {
 public:
  std::vector<std::shared_ptr<const SpawnTemplate>> spawnTemplate;  // the ordinary groups
  std::vector<std::shared_ptr<const SpawnTemplate>> pemoTemplate;   // groups that hold the mascot
  rt::Transform* spawnedObjectParent = nullptr;
  float firstSpawnDelay = 1;
  float maxSpawnDelay = 3;
  float spawnDelay = 3;
  float currentSpawnDelay = 3;
  bool isSpawning = false;
  std::int32_t currentSpawnIndex = 0;
  MiniGameController_KupuKupu* gameController = nullptr;
  bool hasSpawnPemo = false;
  std::int32_t minPemoIndex = 5;

  void StartSpawn();
  void StopSpawn() { isSpawning = false; }
  void SpawnObject();
  void SpawnPemo();

  void Awake() override;
  void Update() override;

 private:
  rt::Routine BeginAfterFirstDelay();
  void Place(const SpawnTemplate& group, const char* kind);
};
