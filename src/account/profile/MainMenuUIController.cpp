/*
 * Attaches the menu buttons' actions when enabled and detaches them when disabled. Each listener
 * is recorded in listening_ with its button, and buttons that are not set are skipped. Opening the
 * leaderboard goes through the scene controller, the profile through the panel service, and the
 * mode buttons write to the shared connectivity object.
 */
#include "account/profile/MainMenuUIController.h"

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/ui_panels/Panels.h"
#include "shell/SceneController.h"

void MainMenuUIController::OnEnable() {
  auto listen = [this](const rt::Ref<rt::Button>& button, std::function<void()> onClick) {
    if (auto* b = button.get()) listening_.push_back({button, b->onClick.AddListener(std::move(onClick))});
  };
  listen(_leaderboardButton, [this] { OpenLeaderboard(); });
  listen(_profileButton, [this] { OpenProfile(); });
  listen(_offlineButton, [this] { SetMode(InternetMode::Offline); });
  listen(_onlineButton, [this] { SetMode(InternetMode::Online); });
}

void MainMenuUIController::OnDisable() {
  for (auto& l : listening_)
    if (auto* b = l.button.get()) b->onClick.RemoveListener(l.id);
  // Without clearing, the next disable would try to remove ids that are already gone.
  listening_.clear();
}

void MainMenuUIController::OpenLeaderboard() {
  // Laid over this scene, which stays loaded for the way back.
  SceneController::GoToSceneAsync(gameObject().scene().name(), std::string(kLeaderboardScene), false);
}

void MainMenuUIController::OpenProfile() {
  // Recorded in the history, so the back button closes it again.
  rt::PanelKey profile{std::string(kProfileCategory), std::string(kProfilePanel)};
  rt::PanelService::Get().ShowHide({profile}, {}, true);
}

// With no connectivity object set, the two mode buttons have no effect.
void MainMenuUIController::SetMode(InternetMode mode) {
  if (_internetModeUserData) _internetModeUserData->SetInternetMode(mode);
}
