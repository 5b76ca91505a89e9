// A player for headless runs: it swims the fish so that the crosshair sits on the balloon
// that will be lost soonest until it pops, takes the coin when no balloon is pressing, and
// never lets the crosshair come near an obstacle. It steers through the "Horizontal" and
// "Vertical" axes and reads only what is on screen: where the fish, the crosshair, the
// balloons (and how big they are), the coin and the obstacle are.
#include <algorithm>
#include <cmath>
#include <vector>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Baloon.h"
#include "minigame/animals/Ikan.h"
#include "minigame/animals/MiniGameController_Ikan.h"
#include "platform/bodies/Collider2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/ikan/IkanScene.h"

namespace scenes {
namespace {

using rt::Vec3;

float Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

class IkanBot : public AnimalBot {
 protected:
  void Steer(MiniGameAnimalController& controller) override {
    auto& game = static_cast<MiniGameController_Ikan&>(controller);
    Ikan* fish = game._currentIkan;
    if (!fish || !fish->crosshairTransform) return Rest();
    const Vec3 at = fish->transform().position();
    const float reach = fish->crossHairMoveSpeed > 0 ? fish->crossHairMoveSpeed : 1;
    const float step = fish->moveSpeed;

    // What is on the field.
    std::vector<Vec3> obstacles;
    float clearance = 0.6f;
    rt::Scene& scene = gameObject().scene();
    for (auto& o : scene.objects()) {
      if (!o->activeInHierarchy()) continue;
      if (auto* rock = o->GetComponent<ObstacleObject>(); rock && rt::Engine::Get().pool().IsSpawned(*o)) {
        obstacles.push_back(o->transform().position());
        if (rock->obstacleCollider)
          clearance = std::max(rock->obstacleCollider->bounds().extents.x, rock->obstacleCollider->bounds().extents.y) +
                      CrosshairRadius(*fish) + 0.25f;
      }
    }
    auto nearObstacle = [&](Vec3 p) {
      for (const Vec3& r : obstacles)
        if (Length(p - r) < clearance) return true;
      return false;
    };

    // The target: the balloon held now until it pops, else the one closest to being lost
    // that can be reached in time, else the coin.
    Baloon* chosen = holding_.get();
    if (chosen && (chosen->ended() || !chosen->gameObject().activeInHierarchy())) chosen = nullptr;
    if (!chosen) {
      float best = 1e9f;
      for (auto& o : scene.objects()) {
        auto* b = o->GetComponent<Baloon>();
        if (!b || b->ended() || !o->activeInHierarchy()) continue;
        const Vec3 p = AimPoint(o->transform().position(), obstacles);
        if (nearObstacle(p)) continue;
        const float framesLeft = b->baloonImage->localScale().x / Baloon::kShrinkPerFrame;  // its size on screen
        const float travel = std::max(0.0f, Length(p - at) - reach) / std::max(step, 1e-3f);
        const float urgency = framesLeft - travel;
        if (urgency < 0) continue;  // cannot be saved
        if (urgency < best) best = urgency, chosen = b;
      }
    }
    holding_ = chosen;
    Vec3 target = at;
    bool haveTarget = false;
    if (chosen) {
      target = AimPoint(chosen->transform().position(), obstacles);
      haveTarget = true;
    } else if (Coin* coin = game.currentCoin(); coin && coin->gameObject().activeInHierarchy()) {
      target = coin->transform().position();
      haveTarget = !nearObstacle(target);
    }
    if (!haveTarget) target = {0, -0.2f, 0};  // wait above the band, ready for the next one

    // Put the crosshair on the target: directly when it is within reach, else swim there.
    const Vec3 d = target - at;
    const float dist = Length(d);
    float h = 0, v = 0;
    if (dist > 1e-4f) {
      const float scale = dist <= reach ? 1.0f / reach : 1.0f / dist;
      h = d.x * scale;
      v = d.y * scale;
    }
    // Turn aside when the crosshair would land near an obstacle.
    if (nearObstacle({at.x + h * reach, at.y + v * reach, 0})) {
      bool found = false;
      const float base = std::atan2(v, h);
      for (float turn : {0.5f, -0.5f, 1.0f, -1.0f, 1.6f, -1.6f, 2.4f, -2.4f, 3.1f}) {
        for (float m : {1.0f, 0.5f, 0.2f}) {
          const float hh = std::cos(base + turn) * m, vv = std::sin(base + turn) * m;
          if (!nearObstacle({at.x + hh * reach, at.y + vv * reach, 0})) {
            h = hh, v = vv, found = true;
            break;
          }
        }
        if (found) break;
      }
      if (!found) h = v = 0;
    }
    auto& input = rt::Input::Get();
    input.SetAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    input.SetAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
  }

 private:
  static float CrosshairRadius(const Ikan& fish) {
    auto* c = fish.crosshairTransform->gameObject().GetComponent<rt::Collider2D>();
    return c ? c->bounds().extents.x : 0.15f;
  }
  // The side of a balloon away from the obstacles, when one is close.
  static Vec3 AimPoint(Vec3 balloon, const std::vector<Vec3>& obstacles) {
    for (const Vec3& r : obstacles) {
      const Vec3 away = balloon - r;
      const float n = Length(away);
      if (n < 1.2f && n > 1e-4f) return balloon + away * (0.3f / n);
    }
    return balloon;
  }
  rt::Ref<Baloon> holding_;
};

}  // namespace

void AttachIkanBot(rt::Engine& engine) { AttachAnimalBot<IkanBot>(engine, kIkanScene); }

}  // namespace scenes
