// A player for headless runs: it presses start after the intro, then picks the coin if there
// is one, else the nearest dirt patch, and walks the elephant so that its crosshair, which sits
// ahead of it by the input, lands on the target and stays there, turning aside where the
// crosshair would touch an obstacle.
#include <algorithm>
#include <cmath>
#include <vector>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Dirt.h"
#include "minigame/animals/Gajah.h"
#include "minigame/animals/MiniGameController_Gajah.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/gajah/GajahScene.h"

namespace scenes {
namespace {

constexpr float kObstacleClearance = 1.1f;  // crosshair centre to obstacle centre
constexpr int kFramesPerLook = 6;

class GajahBot : public AnimalBot {
 protected:
  void Steer(MiniGameAnimalController& controller) override {
    auto& game = static_cast<MiniGameController_Gajah&>(controller);
    auto& input = rt::Input::Get();
    Gajah* gajah = game._currentGajah;
    if (!gajah || !gajah->canMove() || gajah->crossHairMoveSpeed <= 0) return Rest();
    if (frame_++ % kFramesPerLook == 0) Look(game);
    const rt::Vec3 e = gajah->transform().position();
    rt::Vec2 want{0, 0};
    if (haveTarget_) {
      // The input that puts the crosshair on the target this frame (at most full tilt).
      rt::Vec2 d{target_.x - e.x, target_.y - e.y};
      want = {d.x / gajah->crossHairMoveSpeed, d.y / gajah->crossHairMoveSpeed};
      float m = std::max(std::fabs(want.x), std::fabs(want.y));
      if (m > 1) want = {want.x / m, want.y / m};
    }
    // Turn aside from obstacles: the first direction, nearest the wanted one, whose crosshair
    // and whose elephant step both stay clear.
    rt::Vec2 chosen{0, 0};
    bool found = false;
    for (float turn : {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.6f, -1.6f, 2.4f, -2.4f}) {
      const float c = std::cos(turn), s = std::sin(turn);
      rt::Vec2 a{want.x * c - want.y * s, want.x * s + want.y * c};
      if (turn != 0 && std::fabs(a.x) + std::fabs(a.y) < 1e-3f) break;
      rt::Vec2 cross{e.x + a.x * gajah->crossHairMoveSpeed, e.y + a.y * gajah->crossHairMoveSpeed};
      rt::Vec2 next{e.x + a.x * gajah->moveSpeed, e.y + a.y * gajah->moveSpeed};
      if (Clear(cross) && Clear(next)) {
        chosen = a, found = true;
        break;
      }
    }
    if (!found) {
      // Everything near is blocked: step straight away from the nearest obstacle.
      rt::Vec2 away{0, 0};
      float best = 1e9f;
      for (const rt::Vec2& o : obstacles_) {
        float d = std::hypot(o.x - e.x, o.y - e.y);
        if (d < best && d > 1e-4f) best = d, away = {(e.x - o.x) / d * 0.2f, (e.y - o.y) / d * 0.2f};
      }
      chosen = away;
    }
    input.SetAxis("Horizontal", chosen.x);
    input.SetAxis("Vertical", chosen.y);
  }

 private:
  bool Clear(rt::Vec2 p) const {
    for (const rt::Vec2& o : obstacles_)
      if (std::hypot(o.x - p.x, o.y - p.y) < kObstacleClearance) return false;
    return true;
  }

  void Look(MiniGameController_Gajah& game) {
    const rt::Vec3 e = game._currentGajah->transform().position();
    obstacles_.clear();
    haveTarget_ = false;
    float best = 1e9f;
    for (auto& o : game.gameObject().scene().objects()) {
      if (!o->activeInHierarchy() || o->IsDestroyRequested()) continue;
      const rt::Vec3 at = o->transform().position();
      if (o->CompareTag("Enemy")) {
        obstacles_.push_back({at.x, at.y});
        continue;
      }
      if (o->CompareTag("Coin")) {
        // A coin is worth five patches: go for it first.
        float d = std::hypot(at.x - e.x, at.y - e.y) - 100;
        if (d < best) best = d, target_ = {at.x, at.y}, haveTarget_ = true;
        continue;
      }
      if (Dirt* dirt = o->GetComponent<Dirt>(); dirt && dirt->canBeCleaned) {
        // Finish a patch already started before a new one.
        float d = std::hypot(at.x - e.x, at.y - e.y) - (dirt->currentCleanValue > 0 ? 50 : 0);
        if (d < best) best = d, target_ = {at.x, at.y}, haveTarget_ = true;
      }
    }
    if (haveTarget_ && !Clear(target_)) {
      // A target under an obstacle is left for later.
      haveTarget_ = false;
    }
  }

  std::vector<rt::Vec2> obstacles_;
  rt::Vec2 target_;
  bool haveTarget_ = false;
  int frame_ = 0;
};

}  // namespace

void AttachGajahBot(rt::Engine& engine) {
  AttachAnimalBot<GajahBot>(engine, kGajahScene);
}

}  // namespace scenes
