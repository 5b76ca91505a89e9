#include "scenes/animalkit/AnimalBot.h"

#include "minigame/MiniGameAnimalController.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"
#include "scenes/animalkit/AnimalKit.h"

namespace scenes {

void AnimalBot::Update() {
  auto* scene = &gameObject().scene();
  auto* game = scene->FindComponent<MiniGameAnimalController>();
  if (!game) return;
  if (game->state() == MiniGameState::Intro) {
    if (auto* start = scene->FindComponent<StartPlayButton>())
      if (start->Button() && start->Button()->IsInteractable()) start->Button()->Click();
    if (steers) Rest();  // play is steered from the next frame on
    return;
  }
  if (!steers) return;
  if (game->state() == MiniGameState::Play)
    Steer(*game);
  else
    Rest();
}

void AnimalBot::Rest() {
  auto& input = rt::Input::Get();
  input.SetAxis("Horizontal", 0);
  input.SetAxis("Vertical", 0);
}

void OpenBotInput() { rt::Input::Get(); }

bool AnimalGameOver(rt::Engine& engine, const std::string& sceneName) {
  rt::Scene* scene = engine.scenes().GetSceneByName(sceneName);
  if (!scene) return false;
  auto* game = scene->FindComponent<MinigameController>();
  return game && game->state() == MiniGameState::End;
}

}  // namespace scenes
