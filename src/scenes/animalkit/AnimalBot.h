#pragma once
// The common part of the headless bots: a bot plays as a person would, pressing the start
// control once it takes clicks and then steering through the input service's axes, reading
// only where things are on the field.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"

class MiniGameAnimalController;

namespace scenes {

class AnimalBot : public rt::Component {
 public:
  // False when something else steers (the player's head): the bot then only presses start.
  bool steers = true;
  void Update() override;

 protected:
  // Called on every frame of play with the scene's controller.
  virtual void Steer(MiniGameAnimalController& game) = 0;
  // Called on every other frame (intro, end): lets go of the axes.
  virtual void Rest();

 private:
  // Presses a power-up button it holds stock of when the moment suits the kind: an extra life
  // once a life is lost, extra time in the last 20 seconds, the others 2 seconds into play.
  void UsePowerUps(MiniGameAnimalController& game);
  double playSince_ = -1;
};

// Makes sure the input service the bots steer through exists.
void OpenBotInput();

// Adds a bot of type `Bot` to the loaded scene `sceneName`; false when it is not loaded.
template <class Bot>
bool AttachAnimalBot(rt::Engine& engine, const std::string& sceneName) {
  rt::Scene* scene = engine.scenes().GetSceneByName(sceneName);
  if (!scene) return false;
  OpenBotInput();
  scene->CreateObject("Bot").AddComponent<Bot>();
  return true;
}

// True once the loaded game `sceneName` (an animal game or the flavour game) has reached its
// result (End).
bool AnimalGameOver(rt::Engine& engine, const std::string& sceneName);

}  // namespace scenes
