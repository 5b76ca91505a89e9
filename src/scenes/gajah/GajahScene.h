#pragma once
// The elephant washing game's scene, "10-MiniGame_Animal_Gajah", built from
// assets/minigame/gajah.json.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kGajahScene = "10-MiniGame_Animal_Gajah";

void BuildGajahScene(rt::Scene& scene);
void RegisterGajahScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start after the intro and walks the elephant so that its
// crosshair takes the coins and holds the dirt, clear of the obstacles, with the input axes.
void AttachGajahBot(rt::Engine& engine);

}  // namespace scenes
