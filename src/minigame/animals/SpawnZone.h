#pragma once
// Where a game places its coins, obstacles and mascot coin.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class SpawnZone : public rt::Component {
 public:
  // A world-space point; each read may give another one.
  virtual rt::Vec3 SpawnPoint() = 0;
};

// A point drawn over x -2..2, y 0.5..2 of the zone's own space (scaled and turned with it).
class CoinSpawnZone : public SpawnZone {
 public:
  rt::Vec3 SpawnPoint() override;
};
