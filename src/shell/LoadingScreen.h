#pragma once
// The loading scene's view and the small navigation components beside the scene controller.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Scene.h"
#include "platform/tween/Tween.h"

namespace rt {
class CanvasGroup;
}

// Fades the loading screen in, closes it once the target is loaded and the origin is gone,
// then unloads its own scene and broadcasts that loading is complete.
class View_Loading : public rt::Component {
 public:
  float fadeDuration = 1.0f;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool IsClosing() const { return closing_; }

 private:
  void Subscribe();
  void Unsubscribe();
  void TryClose();
  rt::CanvasGroup* _canvasGroup = nullptr;
  rt::Notification<const rt::SceneInfo&>::ListenerId loadedId_ = 0, unloadedId_ = 0;
  bool subscribed_ = false;
  bool closing_ = false;
};

// Registers the loading scene when it starts.
class LoadingManager : public rt::Component {
 public:
  void Start() override { RegisterLoadingScene(); }
  void RegisterLoadingScene();
};

// Adds a named scene on top of the loaded ones when created.
class UISceneLoader : public rt::Component {
 public:
  std::string sceneName;
  void Awake() override { LoadScene(); }
  void LoadScene();
};

// Jumps straight to a named scene, replacing every loaded one.
class GotoSceneButtonController : public rt::Component {
 public:
  std::string GotoSceneName;
  void OnButtonPressed();
};

// Developer component for trying the navigation by hand.
class TestLoading : public rt::Component {
 public:
  std::string targetScene;
  void RegisterLoadingScene();
  void GoToTestSceneNonAsync();
  void GoToTestSceneAsync();
  void GoToPreviousScene();
  void GoToPreviousSceneAsync();

 private:
  std::string OwnScene() const;
};
