#pragma once
// Returns its object to the pool a fixed time after it became active.
#include "platform/runtime/Component.h"

class AutoDespawner : public rt::Component {
 public:
  float despawnDelay = 5;
  float currentTime = 0;

  void Despawn();
  void Awake() override;
  void OnEnable() override { currentTime = 0; }
  void Update() override;
};
