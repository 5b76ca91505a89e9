#pragma once
#include "platform/runtime/Scene.h"

namespace scenes {
// Registers every scene of the game with its builder.
void RegisterAllScenes(rt::SceneManager& scenes);
}
