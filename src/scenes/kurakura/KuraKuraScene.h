#pragma once
// The turtle paddle-ball game's scene, "06-MiniGame_Animal_KuraKura", built from
// assets/minigame/kurakura.json.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kKuraKuraScene = "06-MiniGame_Animal_KuraKura";

void BuildKuraKuraScene(rt::Scene& scene);
void RegisterKuraKuraScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start after the intro and moves the paddle under the
// ball through the "Horizontal" input axis.
void AttachKuraKuraBot(rt::Engine& engine);
// Play with the head: the paddle follows the player's head as the face tracker service
// (already started on a camera) sees it.
void AttachKuraKuraHeadSteering(rt::Engine& engine);
// True once the loaded turtle game has reached its result (End).
bool KuraKuraGameOver(rt::Engine& engine);

}  // namespace scenes
