/*
 * Extends the base view with a result score, a warning effect and the ways out of a finished game.
 * Each way out leaves through SceneController, naming the current scene as the one to leave.
 */
#include "minigame/end/View_MiniGame_KuraKura.h"

#include <string>

#include "platform/lives/LivesCounter.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/ui_panels/Panels.h"
#include "presentation/ChangeImageAndBlink.h"
#include "shell/SceneController.h"

void View_MiniGame_KuraKura::UpdateTextScoreUI(std::int32_t newScore) {
  // Every score change is copied here, so the result is already right when the game ends.
  if (resultScore) resultScore->text = std::to_string(newScore);
  View_MiniGame::UpdateTextScoreUI(newScore);
}

void View_MiniGame_KuraKura::RestartGame() {
  if (!_livesManager) {
    rt::Log::Warning("View_MiniGame_KuraKura: no lives counter to pay for another game");
    return;
  }
  // The life is paid before the scene reloads; when none can be consumed, the pop-up shows and the
  // scene stays.
  if (!_livesManager->ConsumeLife()) {
    if (_popUpEnergyDrain) _popUpEnergyDrain->Show();
    return;
  }
  const std::string scene = gameObject().scene().name();
  // Source and target are the same scene, so the game starts afresh.
  SceneController::GoToScene(scene, scene);
}

void View_MiniGame_KuraKura::ShowLeaderboard() {
  rt::Log::Debug("Show Leaderboard");
  SceneController::GoToSceneAsync(gameObject().scene().name(), "01-Menu_Leaderboard", false);
}

void View_MiniGame_KuraKura::GoToHomeScene() {
  SceneController::GoToSceneAsync(gameObject().scene().name(), "02-AR-Scan", true);
}

void View_MiniGame_KuraKura::StartDanger() {
  if (!_imageAndBlink) return;
  _imageAndBlink->StartChangeImage();
  _imageAndBlink->StartBlink();
}

void View_MiniGame_KuraKura::StopDanger() {
  if (!_imageAndBlink) return;
  _imageAndBlink->SetDefaultImage();
  _imageAndBlink->StopBlink();
}
