#pragma once
// Stand-alone pieces of the same kind as the duck game's: a one-off tower of platform copies
// and a body steered by the horizontal axis.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"

namespace rt {
class Rigidbody2D;
}

// When it starts, makes `numberOfPlatforms` new copies of the template, each one 0.2 to 1.5
// units above the one before (from its own y) at an x within ±`levelWidth`.
class LevelGenerator : public rt::Component {
 public:
  const rt::Prefab* platformTemplate = nullptr;
  std::int32_t numberOfPlatforms = 200;
  float levelWidth = 3;
  float minY = 0.2f;
  float maxY = 1.5f;

  void Start() override;
};

// Every frame reads "Horizontal" × `movementSpeed`; every physics step gives its body that
// horizontal speed, keeping the vertical one.
class Player : public rt::Component {
 public:
  float movementSpeed = 10;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  rt::Rigidbody2D* rb_ = nullptr;
  float movement_ = 0;
};
