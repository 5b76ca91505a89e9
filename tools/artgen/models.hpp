#pragma once

// The low-poly 3D characters that stand on scanned cards: one glTF model per
// scanned kind, each with "appear", "idle" and "interaction" clips (and "eat" and
// "hit" for the flavour game), and the flavour game's thrown biscuits
// ("BISCUIT_<ANIMAL>", no clips).

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mesh/Model.h"

namespace artgen {

struct ModelRecipe {
  std::string name;  // file stem: the kind's member name ("ANIMAL_BEBEK"), or "BISCUIT_<ANIMAL>"
  std::string description;
  rt::ModelAsset (*make)();
};

std::vector<ModelRecipe> AllModels();

// Writes OUT_DIR/<name>.gltf for every model and OUT_DIR/manifest.json.
void WriteModels(const std::filesystem::path& dir);

}  // namespace artgen
