#pragma once
// Scene navigation: remembers where the player came from and is going, and changes scenes
// at once or asynchronously behind the loading scene.
#include <string>

#include "platform/runtime/Routine.h"

class SceneController {
 public:
  static constexpr const char* kDefaultLoadingScene = "xx-Loading";

  static void RegisterLoadingScene(std::string loadingSceneName);
  static void UpdatePreviouseScene(std::string previousSceneName);
  static void UpdateTargetScene(std::string targetScene);

  static void GoToScene(std::string originScene, std::string sceneName);
  static void GoToSceneAsync(std::string originScene, std::string sceneName, bool removePrevScene = true);
  static void BackToPreviousScene(std::string originScene);
  static void BackToPreviousSceneAsync(std::string originScene);
  // Unloads the named scene if it is loaded; ends when the unload has finished.
  static rt::Routine UnloadScene(std::string targetScene);
  static void ExitGame();

  static const std::string& PreviousSceneName() { return previousSceneName_; }
  static const std::string& TargetScene() { return targetScene_; }
  static const std::string& LoadingSceneName() { return loadingSceneName_; }
  static bool isOldSceneToBeKeep() { return isOldSceneToBeKeep_; }
  static bool IsTargetSceneLoaded();
  static bool IsOldSceneUnloaded();

  // Back to the start-up values (a new runtime).
  static void Reset();

 private:
  static rt::Routine ChangeSceneSteps(std::string sceneName, bool removePrevScene);
  static rt::Routine ShowLoadingScene();

  static inline std::string previousSceneName_;
  static inline std::string targetScene_;
  static inline std::string loadingSceneName_ = kDefaultLoadingScene;
  static inline bool isOldSceneToBeKeep_ = false;
};
