/*
 * Changes scenes and keeps the origin, target and loading scene names in static members that the
 * loading screen reads. An asynchronous change records the names, then runs a coroutine that shows
 * the loading scene, unloads the origin if asked and adds the target. That coroutine does not
 * remove the loading scene: its view does so once the two state tests here hold. A direct change
 * replaces the loaded scenes without any of these steps.
 */
#include "shell/SceneController.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "shell/Singleton.h"

namespace {
// The constant exists for its initializer, which registers the reset hook during static
// initialization.
const bool kRegistered = [] {
  rt::Engine::AddResetHook([] { SceneController::Reset(); });
  return true;
}();
}

void SceneController::Reset() {
  previousSceneName_.clear();
  targetScene_.clear();
  loadingSceneName_ = kDefaultLoadingScene;
  isOldSceneToBeKeep_ = false;
}

void SceneController::RegisterLoadingScene(std::string loadingSceneName) { loadingSceneName_ = std::move(loadingSceneName); }
void SceneController::UpdatePreviouseScene(std::string previousSceneName) { previousSceneName_ = std::move(previousSceneName); }
void SceneController::UpdateTargetScene(std::string targetScene) { targetScene_ = std::move(targetScene); }

bool SceneController::IsTargetSceneLoaded() { return rt::Engine::Get().scenes().IsLoaded(targetScene_); }

bool SceneController::IsOldSceneUnloaded() {
  // An origin that is to be kept counts as unloaded, otherwise the loading screen would wait for
  // an unload that never comes.
  return !rt::Engine::Get().scenes().IsLoaded(previousSceneName_) || isOldSceneToBeKeep_;
}

void SceneController::GoToScene(std::string originScene, std::string sceneName) {
  UpdateTargetScene(sceneName);
  UpdatePreviouseScene(std::move(originScene));
  rt::Engine::Get().scenes().LoadScene(std::move(sceneName), rt::LoadSceneMode::Single);
}

void SceneController::GoToSceneAsync(std::string originScene, std::string sceneName, bool removePrevScene) {
  UpdateTargetScene(sceneName);
  UpdatePreviouseScene(std::move(originScene));
  // The coroutine runs on the persistent runner because the origin's own components disappear with
  // their scene. No runner is given once it has been destroyed or the application is quitting.
  StepRunnerInstance* runner = StepRunnerInstance::Instance();
  if (!runner) return;
  runner->StartCoroutine(ChangeSceneSteps(std::move(sceneName), removePrevScene));
}

void SceneController::BackToPreviousScene(std::string originScene) {
  if (previousSceneName_.empty()) return;
  // The previous name is copied into the argument before GoToScene overwrites it. Going back from
  // B to A makes B the previous scene, so a second call returns to B.
  GoToScene(std::move(originScene), previousSceneName_);
}

void SceneController::BackToPreviousSceneAsync(std::string originScene) {
  if (previousSceneName_.empty()) return;
  GoToSceneAsync(std::move(originScene), previousSceneName_, true);
}

void SceneController::ExitGame() {
  rt::Log::Info("Exit game");
  rt::Engine::Get().RequestQuit();
}

rt::Routine SceneController::ChangeSceneSteps(std::string sceneName, bool removePrevScene) {
  // Set before the loading scene appears, because its view reads this flag through
  // IsOldSceneUnloaded().
  isOldSceneToBeKeep_ = !removePrevScene;
  co_await ShowLoadingScene();
  if (removePrevScene) co_await UnloadScene(previousSceneName_);
  auto& scenes = rt::Engine::Get().scenes();
  // Tested after the unload, so a change from a scene to itself with removal loads it afresh. A
  // target that is still loaded needs no second copy.
  if (scenes.IsLoaded(sceneName)) co_return;
  auto op = scenes.LoadSceneAsync(sceneName, rt::LoadSceneMode::Additive);
  if (!op) co_return;
  op->allowSceneActivation = false;
  while (!op->isDone) {
    // The platform holds a read scene at 0.9 until activation is allowed.
    if (op->progress >= 0.9f) op->allowSceneActivation = true;
    co_await rt::NextFrame();
  }
}

rt::Routine SceneController::ShowLoadingScene() {
  if (loadingSceneName_.empty()) co_return;
  auto op = rt::Engine::Get().scenes().LoadSceneAsync(loadingSceneName_, rt::LoadSceneMode::Additive);
  if (!op) co_return;
  while (!op->isDone) co_await rt::NextFrame();
  // Longer than the view's default one-second fade-in, which gives it time to subscribe before the
  // origin and target events occur.
  co_await rt::WaitSeconds(2.0f);
}

rt::Routine SceneController::UnloadScene(std::string targetScene) {
  auto& scenes = rt::Engine::Get().scenes();
  if (!scenes.IsLoaded(targetScene)) co_return;
  auto op = scenes.UnloadSceneAsync(targetScene);
  if (!op) co_return;
  while (!op->isDone) co_await rt::NextFrame();
}
