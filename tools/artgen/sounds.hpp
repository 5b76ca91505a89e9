#pragma once

#include <functional>
#include <string>
#include <vector>

#include "synth.hpp"

namespace artgen {

struct SoundRecipe {
  std::string name;  // sound item name and file stem
  std::string description;
  bool loop = false;  // music loops; effects play once
  std::function<synth::Buffer()> make;
};

// Every sound item, effects first, then the music loops.
std::vector<SoundRecipe> AllSounds();

}  // namespace artgen
