#pragma once
// Scene glue of the turtle game: the start control.
#include <memory>
#include <vector>

#include "minigame/View_Button.h"
#include "platform/runtime/Pool.h"
#include "scenes/SceneParts.h"

class MinigameController;
class MiniGameAnimalController;

namespace scenes {

// The start control: takes clicks once the intro has run for `startAfterSeconds`, then
// calls StartPlay once and hides its panel.
class StartPlayButton : public View_Button {
 public:
  MiniGameAnimalController* controller = nullptr;
  rt::GameObject* panel = nullptr;
  float startAfterSeconds = 3.5f;

  void Start() override;
  void onButtonClicked() override;

 private:
  bool pressed_ = false;
};

}  // namespace scenes
