/*
 * Leaves the splash through a coroutine: LoadNextScene starts it, and it polls the flag set by
 * AcceptDisclaimer before changing scene.
 */
#include "shell/startup/SplashController.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "shell/SceneController.h"

void SplashController::PlaySplashAnimation() {
  for (auto& a : splashAnimation)
    if (a) a->DOPlay();
}

void SplashController::LoadNextScene() { StartCoroutine(WaitForDisclaimer()); }

rt::Routine SplashController::WaitForDisclaimer() {
  while (!isAcceptDisclaimer) co_await rt::WaitSeconds(kPollSeconds);
  // Still waited in full when the disclaimer was accepted before LoadNextScene.
  co_await rt::WaitSeconds(kAfterAcceptSeconds);
  SceneController::GoToScene(gameObject().scene().name(), nextScene);
}
