// A player for headless runs: it looks at what drifts down towards the butterfly and picks,
// every frame, the lane worth most — coins and the mascot ahead count for it, a bee ahead in
// the lane or in the way there rules it out — and flies there through the "Horizontal" axis.
// It reads only what is on screen: where the butterfly, the coins, the mascot and the bees
// are, and whether a bee is still flying.
#include <algorithm>
#include <cmath>
#include <vector>

#include "minigame/Coin.h"
#include "minigame/animals/Bee.h"
#include "minigame/animals/KupuKupu.h"
#include "minigame/animals/MiniGameController_KupuKupu.h"
#include "minigame/animals/SpawnManager.h"
#include "minigame/animals/VerticalMoveMotor.h"
#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/kupukupu/KupuKupuScene.h"

namespace scenes {
namespace {

constexpr float kSafeAhead = 1.2f;  // seconds a chosen lane must stay clear
constexpr float kRoom = 0.15f;      // kept between the butterfly and a bee when there is a choice

struct Thing {
  float x, y, r, speed;  // where it is, its reach, how fast it comes down (units per second)
  float value;           // < 0: a bee
};

class KupuKupuBot : public AnimalBot {
 protected:
  void Steer(MiniGameAnimalController& controller) override {
    auto& game = static_cast<MiniGameController_KupuKupu&>(controller);
    KupuKupu* kupu = game.currentKupuKupu();
    auto& input = rt::Input::Get();
    if (!kupu || !kupu->canMove()) return Rest();
    const rt::Vec3 at = kupu->transform().position();
    auto* body = kupu->gameObject().GetComponent<rt::Collider2D>();
    const float reach = body ? body->bounds().extents.x : 0.45f;
    const float step = std::max(kupu->moveSpeed, 1e-3f);            // per frame at full input
    const float perSecond = step / std::max(rt::Time::deltaTime(), 1e-4f);

    // Everything the spawner placed drifts under its parent.
    if (!field_) {
      auto* spawner = gameObject().scene().FindComponent<SpawnManager>();
      field_ = spawner ? spawner->spawnedObjectParent : nullptr;
    }
    if (!field_) return Rest();
    things_.clear();
    for (rt::Transform* child : field_->children()) {
      rt::GameObject* o = &child->gameObject();
      if (!o->activeInHierarchy()) continue;
      auto* col = o->GetComponent<rt::Collider2D>();
      auto* motor = o->GetComponent<VerticalMoveMotor>();
      if (!col || !col->enabled() || !motor) continue;
      const rt::Vec3 p = o->transform().position();
      if (p.y < at.y - 1.5f) continue;  // gone by
      const float speed = motor->isMove ? motor->moveSpeed : 0;
      const float r = col->bounds().extents.x;
      if (o->GetComponent<Bee>())
        things_.push_back({p.x, p.y, r, speed, -1});
      else if (o->CompareTag("Pemo"))
        things_.push_back({p.x, p.y, r, speed, 50});
      else if (o->GetComponent<Coin>())
        things_.push_back({p.x, p.y, r, speed, 1});
    }

    rt::Camera* cam = rt::Camera::main();
    const float half = cam ? cam->orthographicSize * cam->aspect() : 4.5f;
    const float lo = -half + reach, hi = half - reach;
    // How long the butterfly could fly to a lane and stay there before it is level with a
    // bee (in height) while close to it (across); a lane is safe while that is far enough
    // off to think again.
    auto clearFor = [&](float x, float pad) {
      const float L = std::fabs(x - at.x), dir = x >= at.x ? 1.0f : -1.0f;
      float clear = 1e9f;
      for (const Thing& t : things_) {
        if (t.value >= 0 || t.speed <= 0) continue;
        const float tall = t.r + reach;
        const float levelFrom = (t.y - at.y - tall) / t.speed - pad * 0.5f, levelTo = (t.y - at.y + tall) / t.speed + pad * 0.5f;
        if (levelTo < 0) continue;
        const float near = t.r + reach + pad;
        // Distances along the flight at which the butterfly is close to the bee.
        const float u1 = dir * (t.x - near - at.x), u2 = dir * (t.x + near - at.x);
        const float uLo = std::min(u1, u2), uHi = std::max(u1, u2);
        if (uHi <= 0 || uLo >= L) {
          if (!(uLo < L && L < uHi)) continue;  // never close
        }
        const float closeFrom = std::max(uLo, 0.0f) / perSecond;
        const float closeTo = uLo < L && L < uHi ? 1e9f : std::min(uHi, L) / perSecond;
        if (closeFrom < levelTo && levelFrom < closeTo) clear = std::min(clear, std::max(closeFrom, levelFrom));
      }
      return clear;
    };
    float best = at.x, bestScore = -1e9f, longest = -1, longestX = at.x;
    for (int i = 0; i <= 32; ++i) {
      const float x = lo + (hi - lo) * float(i) / 32;
      // Without room to spare, the lane that touches a bee last (the nearest of equals).
      const float touch = clearFor(x, 0);
      if (touch > longest || (touch == longest && std::fabs(x - at.x) < std::fabs(longestX - at.x)))
        longest = touch, longestX = x;
      if (clearFor(x, kRoom) < kSafeAhead) continue;
      float score = -std::fabs(x - at.x) * 0.05f;
      for (const Thing& t : things_) {
        if (t.value <= 0 || std::fabs(t.x - x) > t.r + reach * 0.8f) continue;
        const float dy = t.y - at.y;
        const float arrive = t.speed > 0 ? dy / t.speed : 0;
        const float travel = std::fabs(x - at.x) / perSecond;
        if (arrive < travel - 0.1f) continue;  // too late to get there
        score += t.value / (1 + arrive);
      }
      if (score > bestScore) bestScore = score, best = x;
    }
    if (bestScore <= -1e9f) best = longestX;  // nowhere safe for long: the lane that stays clear longest
    input.SetAxis("Horizontal", std::clamp((best - at.x) / step, -1.0f, 1.0f));
  }

 private:
  rt::Transform* field_ = nullptr;
  std::vector<Thing> things_;  // kept between frames to spare the allocations
};

}  // namespace

void AttachKupuKupuBot(rt::Engine& engine) { AttachAnimalBot<KupuKupuBot>(engine, kKupuKupuScene); }

}  // namespace scenes
