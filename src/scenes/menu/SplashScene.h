#pragma once
// The game's first scene "00-Splash": the disclaimer, the version check with its update
// pop-up, then the login scene.
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kSplashScene = "00-Splash";

void BuildSplashScene(rt::Scene& scene);

}  // namespace scenes
