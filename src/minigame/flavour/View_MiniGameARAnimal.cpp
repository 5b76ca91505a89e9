/*
 * Builds one button per entry of biscuitData on waking, then passes gauge and score values on to
 * the widgets that are set. The spawned buttons keep the order of biscuitData, and
 * ToggleAllBiscuitButton walks that same list. A restart has to be paid for before the scene loads
 * again, while the other two exits go through SceneController.
 */
#include "minigame/flavour/View_MiniGameARAnimal.h"

#include <string>

#include "minigame/flavour/View_BiscuitButton.h"
#include "platform/lives/LivesCounter.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "shell/SceneController.h"

void View_MiniGameARAnimal::Awake() {
  // Sized before the loop, so that entries stay null when there is no template; users of the list
  // have to check for null.
  _biscuitButtonSpawned.assign(biscuitData.size(), nullptr);
  for (std::size_t i = 0; i < biscuitData.size() && biscuitButtonTemplate; ++i) {
    rt::GameObject& o = biscuitButtonTemplate->Instantiate(gameObject().scene(), biscuitParentTransform);
    o.SetActive(true);
    auto* button = o.GetComponent<View_BiscuitButton>();
    if (button) button->SetButtonData(biscuitData[i]);
    // Null when the template carries no View_BiscuitButton.
    _biscuitButtonSpawned[i] = button;
  }
  View_MiniGame::Awake();
}

void View_MiniGameARAnimal::UpdateGaugeBarUI(float value) {
  if (_gaugeBar) _gaugeBar->SetFillAmount(value);
}

void View_MiniGameARAnimal::UpdateTextScoreUI(std::int32_t newScore) {
  // Follows each score passed in, not just the final one.
  if (_resultScore) _resultScore->text = std::to_string(newScore);
  View_MiniGame::UpdateTextScoreUI(newScore);
}

void View_MiniGameARAnimal::ToggleAllBiscuitButton(bool flag) {
  for (View_BiscuitButton* b : _biscuitButtonSpawned)
    if (b && b->Button()) b->Button()->interactable = flag;
}

void View_MiniGameARAnimal::RestartGame() {
  if (!_livesManager) {
    rt::Log::Warning("View_MiniGameARAnimal: no lives counter to pay for another game");
    return;
  }
  // The call both tests and pays; on refusal the scene stays and the energy panel opens instead.
  if (!_livesManager->ConsumeLife()) {
    if (_popUpEnergyDrain) _popUpEnergyDrain->Show();
    return;
  }
  // The runtime's own single-scene load, not the navigation service.
  rt::Engine::Get().scenes().LoadScene(gameObject().scene().name());
}

void View_MiniGameARAnimal::ShowLeaderboard() {
  SceneController::GoToSceneAsync(gameObject().scene().name(), "01-Menu_Leaderboard", false);
}

void View_MiniGameARAnimal::GoToHomeScene() {
  SceneController::GoToSceneAsync(gameObject().scene().name(), "02-AR-Scan", true);
}
