#pragma once
// The flavour AR game's scene, "04-MiniGame_CoinRasa", built from assets/minigame/flavour.json:
// the camera picture (or a drawn backdrop when there is no camera), a 3D character standing in
// front of it, the row of biscuit buttons that throw biscuits at it, the HUD with the bonus
// gauge, and the end of the game.
#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kCoinRasaScene = "04-MiniGame_CoinRasa";

void BuildCoinRasaScene(rt::Scene& scene);
void RegisterCoinRasaScene(rt::SceneManager& scenes);

// Headless play: a bot that presses start and then throws the biscuit that matches the
// character it sees, most of the time, once the character stands waiting.
void AttachCoinRasaBot(rt::Engine& engine);

}  // namespace scenes
