#pragma once
// The fish balloon game's scene, "09-MiniGame_Animal_Ikan", built from
// assets/minigame/ikan.json.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kIkanScene = "09-MiniGame_Animal_Ikan";

void BuildIkanScene(rt::Scene& scene);
void RegisterIkanScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start after the intro and swims the fish so that its
// crosshair sits on the balloons (and coins), clear of the obstacles, through the
// "Horizontal" and "Vertical" axes.
void AttachIkanBot(rt::Engine& engine);

}  // namespace scenes
