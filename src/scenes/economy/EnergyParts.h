#pragma once
// Scene glue of energy: the lives counter with the designer's values and its all-units-back
// notice, and the energy manager attached to the counter's three notifications; every
// change of the units is traced as "energy".
#include <nlohmann/json.hpp>

#include "economy/energy/EnergyManager.h"
#include "platform/lives/LivesCounter.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kEnergyData = "economy/energy.json";

struct EnergyParts {
  rt::LivesCounter* counter = nullptr;  // the scene's lives counter, for its consumers
  EnergyManager* manager = nullptr;
};

// Adds an object "Energy" holding both; `data` is the content of assets/economy/energy.json.
EnergyParts AddEnergy(rt::Scene& scene, const nlohmann::json& data);

}  // namespace scenes
