#pragma once
// The butterfly game's scene, "07-MiniGame_Animal_KupuKupu", built from
// assets/minigame/kupukupu.json.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kKupuKupuScene = "07-MiniGame_Animal_KupuKupu";

void BuildKupuKupuScene(rt::Scene& scene);
void RegisterKupuKupuScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start after the intro and flies the butterfly, through
// the "Horizontal" axis, to the lane with the most coins ahead and no bee coming.
void AttachKupuKupuBot(rt::Engine& engine);
// Play with the head: the butterfly's guide follows the player's head as the face tracker
// service (already started on a camera) sees it.
void AttachKupuKupuHeadSteering(rt::Engine& engine);

}  // namespace scenes
