#pragma once
// Scene glue of the turtle game: the templates' owner and the start control.
#include <memory>
#include <vector>

#include "minigame/View_Button.h"
#include "platform/runtime/Pool.h"

class MinigameController;
class MiniGameAnimalController;

namespace scenes {

// Keeps the scene's object templates alive as long as the scene.
class PrefabStore : public rt::Component {
 public:
  rt::Prefab& Add(std::string name, rt::Prefab::BuildFn build) {
    prefabs_.push_back(std::make_unique<rt::Prefab>(std::move(name), std::move(build)));
    return *prefabs_.back();
  }

 private:
  std::vector<std::unique_ptr<rt::Prefab>> prefabs_;
};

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
