#pragma once
// The duck platform game's scene, "08-MiniGame_Animal_Bebek", built from
// assets/minigame/bebek.json.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kBebekScene = "08-MiniGame_Animal_Bebek";

void BuildBebekScene(rt::Scene& scene);
void RegisterBebekScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start after the intro and steers the duck onto the
// platforms and through the coins with the "Horizontal" input axis.
void AttachBebekBot(rt::Engine& engine);

}  // namespace scenes
