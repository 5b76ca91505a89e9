// A player for headless runs: it presses start after the intro, then, ten times a second,
// picks where the duck should come down (the highest solid platform it can still reach, clear
// of spikes) and a coin it can take on the way, and steers there with the "Horizontal" axis.
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Bebek.h"
#include "minigame/animals/MiniGameController_Bebek.h"
#include "minigame/animals/Platform.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Physics2DService.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/bebek/BebekScene.h"

namespace scenes {
namespace {

constexpr int kFramesPerLook = 6;       // a player's glance, about a tenth of a second
constexpr float kSpikeClearance = 0.85f;  // keep this far, sideways, from an obstacle
constexpr float kReachMargin = 0.75f;    // of the sideways reach, for safety
constexpr float kLandingShift = 0.5f;
constexpr float kDuckMiddle = 0.4f;      // above its feet
constexpr float kFieldHalfWidth = 3.5f;    // from a platform's middle to where its ends are safe

class BebekBot : public AnimalBot {
 protected:
  void Steer(MiniGameAnimalController& controller) override {
    auto& game = static_cast<MiniGameController_Bebek&>(controller);
    auto& input = rt::Input::Get();
    Bebek* duck = game.currentBebek();
    if (!duck || !duck->canMove() || !duck->bebekRigidbody || duck->gameObject().IsDestroyRequested()) {
      input.SetAxis("Horizontal", 0);
      haveTarget_ = false;
      lastAxis_ = 0;
      return;
    }
    if (frame_++ % kFramesPerLook == 0) Look(*duck);
    // The axis set now moves the duck from the next frame on; the one set last frame has a
    // step still to come.
    float step = duck->moveSpeed > 0 ? duck->moveSpeed : 1;
    float x = duck->transform().position().x + lastAxis_ * step;
    float axis = haveTarget_ ? std::clamp((targetX_ - x) / step, -1.0f, 1.0f) : 0.0f;
    input.SetAxis("Horizontal", axis);
    lastAxis_ = axis;
  }

 private:
  struct Thing {
    rt::Vec3 at;
    bool isCoin;
  };

  void Look(Bebek& duck) {
    rt::Camera* cam = rt::Camera::main();
    if (!cam) return;
    const float bottom = cam->transform().position().y - cam->orthographicSize;
    const float top = cam->transform().position().y + cam->orthographicSize;
    const rt::Vec3 p = duck.transform().position();
    const rt::Vec2 v = duck.bebekRigidbody->velocity();
    bounceSpeed_ = std::max(bounceSpeed_, v.y);
    const float g = std::fabs(rt::Physics2DService::Get().world().Gravity().y) * duck.bebekRigidbody->gravityScale();
    const float dt = rt::Time::deltaTime() > 0 ? rt::Time::deltaTime() : 1.0f / 60;
    const float reach = duck.moveSpeed / dt * kReachMargin;  // sideways units per second
    if (g <= 0) return;
    const float apex = p.y + (v.y > 0 ? v.y * v.y / (2 * g) : 0);

    std::vector<rt::Vec3> platforms, spikes, coins;
    for (auto& o : duck.gameObject().scene().objects()) {
      if (!o->activeInHierarchy()) continue;
      const std::string& tag = o->tag();
      if (tag != "JumpPlatform" && tag != "Enemy" && tag != "Coin") continue;
      rt::Vec3 at = o->transform().position();
      if (at.y < bottom || at.y > top) continue;
      if (tag == "Coin") {
        coins.push_back(at);
      } else if (tag == "Enemy") {
        spikes.push_back(at);
      } else {
        platforms.push_back(at);
      }
    }
    auto nearSpike = [&](float x, float y0, float y1) {
      for (const rt::Vec3& s : spikes)
        if (std::fabs(s.x - x) < kSpikeClearance && s.y > y0 - 0.6f && s.y < y1 + 0.6f) return true;
      return false;
    };
    // Seconds until the feet come down (or up) to height y, if they ever reach it.
    auto timeTo = [&](float y, bool rising) {
      float d = v.y * v.y - 2 * g * (y - p.y);
      if (d < 0) return -1.0f;
      float t = (v.y + (rising ? -1 : 1) * std::sqrt(d)) / g;
      return t;
    };

    // Follows a flight from (x, y) at vertical speed vy, steering at full speed to `first` until
    // `switchAt` seconds and then to `second`, until the feet come down to `landY` (or `limit`
    // seconds have gone); the seconds flown before it meets an obstacle, or -1 if it meets none.
    const float speed = duck.moveSpeed / dt;
    struct Flight {
      float hitAt = -1;  // seconds into the flight of the first obstacle met; -1: none
      bool landed = false;
      float endX = 0;
    };
    auto fly = [&](float x, float y, float vy, float first, float switchAt, float second, float landY, float limit) {
      constexpr float kStep = 0.05f;
      Flight f;
      for (float t = 0; t < limit; t += kStep) {
        float goal = t < switchAt ? first : second;
        const float x0 = x, y0 = y;
        x += std::clamp(goal - x, -speed * kStep, speed * kStep);
        y += vy * kStep - 0.5f * g * kStep * kStep;
        vy -= g * kStep;
        // The whole stretch flown in this step, not only where it ends.
        const float lo = std::min(y0, y) + kDuckMiddle - kSpikeClearance;
        const float hi = std::max(y0, y) + kDuckMiddle + kSpikeClearance;
        for (const rt::Vec3& s : spikes)
          if (s.y > lo && s.y < hi &&
              (std::fabs(s.x - x) < kSpikeClearance || std::fabs(s.x - x0) < kSpikeClearance)) {
            f.hitAt = t;
            return f;
          }
        if (vy < 0 && y <= landY) {
          f.landed = true;
          f.endX = x;
          return f;
        }
      }
      f.endX = x;
      return f;
    };
    auto flightIsClear = [&](float first, float switchAt, float second, float landY, float* endX) {
      Flight f = fly(p.x, p.y, v.y, first, switchAt, second, landY, 4.0f);
      if (endX) *endX = f.endX;
      return f.hitAt < 0 && f.landed;
    };
    // After landing at (x, y) the duck bounces straight up at the speed it was last seen to
    // leave a ledge with: some way up or aside from there must be clear.
    auto bounceIsClear = [&](float x, float y) {
      for (float aside : {x, x - 3.0f, x + 3.0f})
        if (fly(x, y, bounceSpeed_, aside, 0, aside, -1e9f, 0.5f).hitAt < 0) return true;
      return false;
    };

    bool found = false;
    float landX = p.x, landY = 0, landT = 0, firstX = p.x;
    std::sort(platforms.begin(), platforms.end(), [](const rt::Vec3& a, const rt::Vec3& b) { return a.y > b.y; });
    for (const rt::Vec3& pl : platforms) {
      if (pl.y > apex - 0.15f) continue;
      float t = timeTo(pl.y, false);
      if (t <= 0.05f) continue;
      // The middle of the platform, else an end away from what it carries; straight there,
      // else by a detour round what is in the way for the first half of the flight.
      for (float dx : {0.0f, -kLandingShift, kLandingShift}) {
        float x = pl.x + dx, end = 0;
        if (std::fabs(x - p.x) > reach * t || nearSpike(x, pl.y, pl.y + 1.2f) || !bounceIsClear(x, pl.y)) continue;
        for (float detour : {x, p.x - 1.5f, p.x + 1.5f, p.x - 3.0f, p.x + 3.0f}) {
          if (!flightIsClear(detour, t / 2, x, pl.y, &end) || std::fabs(end - x) > 0.3f) continue;
          landX = x, landY = pl.y, landT = t, firstX = detour, found = true;
          break;
        }
        if (found) break;
      }
      if (found) break;
    }
    if (!found) {
      // Nowhere safe to land: keep clear of the obstacles, as near the platform below as may be.
      float nearX = p.x, bestD = 1e9f;
      for (const rt::Vec3& pl : platforms)
        if (pl.y < p.y && std::fabs(pl.y - p.y) < bestD) bestD = std::fabs(pl.y - p.y), nearX = pl.x;
      // The way that meets an obstacle latest (or never), the nearest such to the ledge below.
      float bestCost = 1e9f;
      for (float x = -kFieldHalfWidth; x <= kFieldHalfWidth; x += 0.5f) {
        Flight f = fly(p.x, p.y, v.y, x, 0, x, bottom, 2.0f);
        float cost = (f.hitAt < 0 ? 0 : 100 * (2.0f - f.hitAt)) + std::fabs(x - nearX);
        if (cost < bestCost) bestCost = cost, landX = x;
      }
      haveTarget_ = true;
      targetX_ = landX;
      return;
    }
    haveTarget_ = true;
    targetX_ = firstX;
    if (firstX != landX) return;  // no coin hunting on a detour
    // A coin on the way that still leaves a clear flight to the landing place.
    float bestCoinT = 1e9f;
    for (const rt::Vec3& c : coins) {
      float centre = c.y - kDuckMiddle;
      bool rising = v.y > 0 && centre > p.y;
      float t = timeTo(centre, rising);
      if (t <= 0 || t > landT || t >= bestCoinT || std::fabs(c.x - p.x) > reach * t) continue;
      float end = 0;
      if (!flightIsClear(c.x, t, landX, landY, &end) || std::fabs(end - landX) > 0.3f) continue;
      bestCoinT = t, targetX_ = c.x;
    }
  }

  int frame_ = 0;
  float bounceSpeed_ = 0;
  float lastAxis_ = 0;  // the fastest rise seen: what a ledge gives
  bool haveTarget_ = false;
  float targetX_ = 0;
};

}  // namespace

void AttachBebekBot(rt::Engine& engine) {
  AttachAnimalBot<BebekBot>(engine, kBebekScene);
}

}  // namespace scenes
