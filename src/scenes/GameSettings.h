#pragma once
// Process-wide settings the scene builders read: where the game server's API is and where
// the generated art and sound live. The executable fills them from its command line.
#include <string>

namespace scenes {

struct GameSettings {
  std::string serverBase = "http://127.0.0.1:8642/api/";
  std::string assetDir;  // generated art/ and sound/; empty: sounds are not loaded
};

GameSettings& Settings();

}  // namespace scenes
