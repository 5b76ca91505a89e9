#pragma once
// The loading scene, the developer navigation scene, and stand-ins registered under the
// real scene names until those scenes are built.
#include <string>
#include <vector>

#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kLoadingScene = "xx-Loading";
inline constexpr const char* kTestLoadingScene = "xx-TestLoading";

// Every scene name of the game.
const std::vector<std::string>& GameSceneNames();

void BuildLoadingScene(rt::Scene& scene);
// Marks a stand-in scene: one object named after the scene.
void BuildStandInScene(rt::Scene& scene);
// Developer scene: registers the loading scene and, after a short pause, navigates
// asynchronously to its target (values from assets/shell/test_loading.json).
void BuildTestLoadingScene(rt::Scene& scene);

// Registers the loading and developer scenes, and stand-ins for game scenes that have no
// builder yet.
void RegisterShellScenes(rt::SceneManager& scenes);

}  // namespace scenes
