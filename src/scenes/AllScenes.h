#pragma once
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace scenes {
// Registers every scene of the game with its builder.
void RegisterAllScenes(rt::SceneManager& scenes);

// Headless play of the game scenes that have a bot.
bool HasSceneBot(const std::string& scene);
// Adds the scene's bot to the loaded scene; false when it has none or is not loaded. A bot
// that does not steer only presses start (the player's head steers).
bool AttachSceneBot(rt::Engine& engine, const std::string& scene, bool steers = true);
// Play steered by the player's head (the face tracker service, started on a camera).
bool HasHeadSteering(const std::string& scene);
// The scenes that can be, for messages ("06-..., 07-...").
std::string HeadSteeredScenes();
bool AttachHeadSteering(rt::Engine& engine, const std::string& scene);
// True once the loaded game scene has reached its result.
bool SceneGameOver(rt::Engine& engine, const std::string& scene);
// Bots with an end of their own (the photo booth's saves its photo): true once it is
// reached; the reason when the bot gave up, else empty.
bool SceneBotFinished(rt::Engine& engine, const std::string& scene);
std::string SceneBotFailure(rt::Engine& engine, const std::string& scene);
}  // namespace scenes
