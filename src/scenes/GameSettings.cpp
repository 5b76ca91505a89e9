/*
 * Builds the one settings record on first use and shares it between callers.
 */
#include "scenes/GameSettings.h"

namespace scenes {

GameSettings& Settings() {
  static GameSettings settings;
  return settings;
}

}  // namespace scenes
