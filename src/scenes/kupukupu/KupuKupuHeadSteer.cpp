// Head-steered play of the butterfly game: the butterfly's guide object takes the head's
// place across the field, and the butterfly follows its guide as the game has it do.
#include "minigame/animals/KupuKupu.h"
#include "minigame/animals/MiniGameController_KupuKupu.h"
#include "platform/bodies/Collider2D.h"
#include "platform/runtime/GameObject.h"
#include "scenes/animalkit/HeadSteering.h"
#include "scenes/kupukupu/KupuKupuScene.h"

namespace scenes {
namespace {

class KupuKupuHeadSteer : public HeadSteering {
 protected:
  std::optional<float> Steer(float place) override {
    auto* game = gameObject().scene().FindComponent<MiniGameController_KupuKupu>();
    if (!game) return std::nullopt;
    // This object is the guide: every butterfly the game places follows it.
    game->followTransform = &transform();
    KupuKupu* kupu = game->currentKupuKupu();
    if (!kupu) return std::nullopt;
    if (kupu->followTransform != &transform()) kupu->SetTargetFollow(&transform());
    float half = 0;
    if (auto* shape = kupu->gameObject().GetComponent<rt::Collider2D>()) half = shape->bounds().extents.x;
    const std::optional<float> target = FieldX(place, half);
    if (!target) return std::nullopt;
    // The butterfly stands at (guide x + offset) * speed; the guide goes where that is the target.
    const float speed = kupu->moveSpeed != 0 ? kupu->moveSpeed : 1;
    transform().SetPosition({*target / speed - kupu->positionOffset, 0, 0});
    return kupu->transform().position().x;
  }
  const char* SteeredName() const override { return "butterfly"; }
};

}  // namespace

void AttachKupuKupuHeadSteering(rt::Engine& engine) {
  rt::Scene* scene = engine.scenes().GetSceneByName(kKupuKupuScene);
  if (!scene) return;
  scene->CreateObject("HeadGuide").AddComponent<KupuKupuHeadSteer>();
}

}  // namespace scenes
