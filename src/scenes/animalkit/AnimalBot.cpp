/*
 * Drives a mini-game without a person: it presses start during the intro, then uses power-ups and
 * steers while the game is in play. Update() reads the controller's state on each frame and picks
 * the step, leaving the steering itself to the subclass. A separate check lets a runner poll for
 * the result.
 */
#include "scenes/animalkit/AnimalBot.h"

#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/View_PowerUpButton.h"
#include "economy/powerup/View_PowerUpWindow.h"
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
  // With steers off the axes are left alone, so values set by another steering source survive.
  if (!steers) return;
  if (game->state() == MiniGameState::Play) {
    UsePowerUps(*game);
    Steer(*game);
  } else {
    Rest();
  }
}

void AnimalBot::UsePowerUps(MiniGameAnimalController& game) {
  // Stamped once, on the first frame of play, since -1 marks a game not yet begun.
  if (playSince_ < 0) playSince_ = rt::Time::time();
  auto* window = gameObject().scene().FindComponent<View_PowerUpWindow>();
  if (!window) return;
  const double played = rt::Time::time() - playSince_;
  for (View_PowerUpButton* button : window->Buttons()) {
    Item_PowerUp* item = button->_powerUp;
    if (!item || item->PowerUpAmount().Value() <= 0 || !button->thisPowerUpButton) continue;
    bool wanted = false;
    switch (item->PowerUpType()) {
      // With 3 slots and 2 lives an extra life is wanted; at 3 of 3 it isn't.
      case PowerUpID::PowerUp_ExtraLife: wanted = game.lives() < game.lifeSlots(); break;
      case PowerUpID::PowerUp_ExtraTime: wanted = game.timeLeft() <= 20; break;
      case PowerUpID::PowerUp_ExtraScore:
      case PowerUpID::PowerUp_RemoveObstacle: wanted = played >= 2; break;
    }
    // One press a frame, as a finger would.
    if (wanted && button->thisPowerUpButton->Click()) return;
  }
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
  // Looks for MinigameController instead of the animal controller, as the flavour game is polled
  // here too.
  auto* game = scene->FindComponent<MinigameController>();
  return game && game->state() == MiniGameState::End;
}

}  // namespace scenes
