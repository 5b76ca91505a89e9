/*
 * Runs the loading screen from fade-in to its own removal, and holds small components that pass
 * navigation on to SceneController or the engine. View_Loading starts listening for scene events
 * once its fade-in ends, and closes when SceneController reports the target loaded and the origin
 * gone or kept. SceneController must therefore know both names before this screen checks them.
 */
#include "shell/LoadingScreen.h"

#include "minigame/EventController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "shell/SceneController.h"

void View_Loading::Awake() { _canvasGroup = gameObject().GetComponent<rt::CanvasGroup>(); }

void View_Loading::Start() {
  // TryClose uses the canvas group untested; this guard covers it, because Subscribe is reached
  // only through the fade below.
  if (!_canvasGroup) return;
  // The fade may end after the component is destroyed, so the callback holds a Ref and tests it.
  rt::DoFade(*_canvasGroup, 1.0f, fadeDuration)->OnComplete([self = rt::Ref<View_Loading>(this)] {
    if (self) self->Subscribe();
  });
}

void View_Loading::OnDestroy() { Unsubscribe(); }

void View_Loading::Subscribe() {
  if (subscribed_) return;
  subscribed_ = true;
  auto& scenes = rt::Engine::Get().scenes();
  rt::Ref<View_Loading> self(this);
  unloadedId_ = scenes.sceneUnloaded.AddListener([self](const rt::SceneInfo& s) {
    // Events for other scenes, the loading scene included, arrive here too and are ignored.
    if (self && s.name == SceneController::PreviousSceneName()) self->TryClose();
  });
  loadedId_ = scenes.sceneLoaded.AddListener([self](const rt::SceneInfo& s) {
    if (self && s.name == SceneController::TargetScene()) self->TryClose();
  });
  // A change to a scene that is already loaded, keeping the origin, loads and unloads
  // nothing: without this check the screen would never close.
  TryClose();
}

void View_Loading::Unsubscribe() {
  // Both the closing fade and OnDestroy come here; the flag makes the second call do nothing. The
  // engine may already be gone at teardown.
  if (!subscribed_ || !rt::Engine::Exists()) return;
  subscribed_ = false;
  auto& scenes = rt::Engine::Get().scenes();
  scenes.sceneUnloaded.RemoveListener(unloadedId_);
  scenes.sceneLoaded.RemoveListener(loadedId_);
}

void View_Loading::TryClose() {
  // Several events can lead here, but only one fade-out may start.
  if (closing_) return;
  // Every event repeats the whole test, so the load and the unload may finish in either order.
  if (!SceneController::IsTargetSceneLoaded() || !SceneController::IsOldSceneUnloaded()) return;
  closing_ = true;
  rt::DoFade(*_canvasGroup, 0.0f, fadeDuration)->OnComplete([self = rt::Ref<View_Loading>(this)] {
    if (!self) return;
    // The unload takes this component's own scene away, so the steps after it follow at once
    // instead of waiting for it to finish.
    self->StartCoroutine(SceneController::UnloadScene(self->gameObject().scene().name()));
    self->Unsubscribe();
    EventController::CompleteLoading();
  });
}

void LoadingManager::RegisterLoadingScene() { SceneController::RegisterLoadingScene(SceneController::kDefaultLoadingScene); }

void UISceneLoader::LoadScene() { rt::Engine::Get().scenes().LoadScene(sceneName, rt::LoadSceneMode::Additive); }

void GotoSceneButtonController::OnButtonPressed() {
  rt::Engine::Get().scenes().LoadScene(GotoSceneName, rt::LoadSceneMode::Single);
}

std::string TestLoading::OwnScene() const { return gameObject().scene().name(); }
void TestLoading::RegisterLoadingScene() { SceneController::RegisterLoadingScene(SceneController::kDefaultLoadingScene); }
void TestLoading::GoToTestSceneNonAsync() { SceneController::GoToScene(OwnScene(), targetScene); }
// True asks for this component's own scene to be unloaded during the change.
void TestLoading::GoToTestSceneAsync() { SceneController::GoToSceneAsync(OwnScene(), targetScene, true); }
void TestLoading::GoToPreviousScene() { SceneController::BackToPreviousScene(OwnScene()); }
void TestLoading::GoToPreviousSceneAsync() { SceneController::BackToPreviousSceneAsync(OwnScene()); }
