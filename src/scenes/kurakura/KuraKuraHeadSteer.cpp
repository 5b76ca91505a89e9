// Head-steered play of the turtle game: the paddle moves towards the head's place at its own
// speed, through the same "Horizontal" axis the keys drive.
#include <algorithm>

#include "minigame/animals/Paddle.h"
#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "scenes/animalkit/HeadSteering.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace scenes {
namespace {

class KuraKuraHeadSteer : public HeadSteering {
 protected:
  std::optional<float> Steer(float place) override {
    auto* paddle = gameObject().scene().FindComponent<Paddle>();
    if (!paddle) return std::nullopt;
    float half = 0;
    if (auto* box = paddle->gameObject().GetComponent<rt::Collider2D>()) half = box->bounds().extents.x;
    const std::optional<float> target = FieldX(place, half);
    if (!target) return std::nullopt;
    const float x = paddle->transform().position().x;
    const float step = paddle->paddleSpeed > 0 ? paddle->paddleSpeed : 1;
    rt::Input::Get().SetAxis("Horizontal", std::clamp((*target - x) / step, -1.0f, 1.0f));
    return x;
  }
  const char* SteeredName() const override { return "paddle"; }
};

}  // namespace

void AttachKuraKuraHeadSteering(rt::Engine& engine) {
  rt::Scene* scene = engine.scenes().GetSceneByName(kKuraKuraScene);
  if (!scene) return;
  rt::Input::Get();
  scene->CreateObject("HeadSteer").AddComponent<KuraKuraHeadSteer>();
}

}  // namespace scenes
