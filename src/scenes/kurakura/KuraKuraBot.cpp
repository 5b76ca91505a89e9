// A player for headless runs: it presses start after the intro, then keeps the paddle under
// the ball's landing point through the same "Horizontal" axis a player uses, tilting the
// paddle's contact point so the ball heads for the coin.
#include <algorithm>
#include <cmath>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Ball.h"
#include "minigame/animals/MiniGameController_KuraKura.h"
#include "minigame/animals/Paddle.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/animalkit/AnimalBot.h"

namespace scenes {
namespace {

constexpr float kMaxAim = 0.4f;  // of the paddle's width, off its centre

// Folds a straight-line x back between the walls, as the elastic bounces would.
float Fold(float x, float lo, float hi) {
  float span = hi - lo;
  if (span <= 0) return x;
  float u = std::fmod(x - lo, 2 * span);
  if (u < 0) u += 2 * span;
  return lo + (u <= span ? u : 2 * span - u);
}

class KuraKuraBot : public AnimalBot {
 public:
  // The slant (x per unit of height after the paddle) that heads closest to the coin while
  // keeping clear of the obstacle (armed or about to be), on the way up and back down.
  static float BestAim(MiniGameController_KuraKura& game, float fromX, float fromY, float ceiling, float lo, float hi,
                       float r) {
    bool haveCoin = false, haveObstacle = false;
    rt::Vec3 coin, obstacle;
    float clearance = 0;
    if (Coin* c = game.currentCoin(); c && c->gameObject().activeInHierarchy()) {
      coin = c->transform().position();
      haveCoin = coin.y > fromY;
    }
    if (ObstacleObject* o = game.currentObstacle();
        o && o->gameObject().activeInHierarchy() && o->obstacleCollider) {
      rt::Bounds ob = o->obstacleCollider->bounds();
      obstacle = ob.center;
      clearance = std::max(ob.extents.x, ob.extents.y) + r + 0.15f;
      haveObstacle = obstacle.y > fromY;
    }
    auto xAt = [&](float aim, float y, bool down) {
      float travelled = down ? (ceiling - fromY) + (ceiling - y) : y - fromY;
      return Fold(fromX + aim * travelled, lo, hi);
    };
    float best = 0, bestCost = 1e9f;
    for (int i = -8; i <= 8; ++i) {
      float aim = kMaxAim * float(i) / 8;
      if (haveObstacle && (std::fabs(xAt(aim, obstacle.y, false) - obstacle.x) < clearance ||
                           std::fabs(xAt(aim, obstacle.y, true) - obstacle.x) < clearance))
        continue;
      float cost = haveCoin ? std::fabs(xAt(aim, coin.y, false) - coin.x) : std::fabs(aim);
      if (cost < bestCost) bestCost = cost, best = aim;
    }
    return best;
  }

  void Steer(MiniGameAnimalController& controller) override {
    auto& game = static_cast<MiniGameController_KuraKura&>(controller);
    auto* paddle = gameObject().scene().FindComponent<Paddle>();
    if (!paddle) return;
    auto& input = rt::Input::Get();
    Ball* ball = game.currentBall();
    if (!ball || !ball->rb || !ball->gameObject().activeInHierarchy()) {
      input.SetAxis("Horizontal", 0);
      return;
    }
    auto* paddleBox = paddle->gameObject().GetComponent<rt::Collider2D>();
    auto* ballShape = ball->gameObject().GetComponent<rt::Collider2D>();
    rt::Camera* cam = rt::Camera::main();
    if (!paddleBox || !ballShape || !cam) return;
    rt::Bounds pb = paddleBox->bounds();
    float r = ballShape->bounds().extents.x;
    float halfWidth = cam->orthographicSize * cam->aspect();
    float top = cam->transform().position().y + cam->orthographicSize;
    float lo = cam->transform().position().x - halfWidth + r, hi = cam->transform().position().x + halfWidth - r;

    rt::Vec3 b = ball->transform().position();
    rt::Vec2 v = ball->rb->velocity();
    float meetY = pb.max().y + r;
    float landX = b.x;
    if (std::fabs(v.y) > 1e-3f) {
      // Time until the ball comes down to the paddle, by the top wall if it is rising.
      float t = v.y < 0 ? (meetY - b.y) / v.y : ((top - r - b.y) + (top - r - meetY)) / v.y;
      landX = Fold(b.x + v.x * t, lo, hi);
    }
    float target = landX - BestAim(game, landX, meetY, top - r, lo, hi, r) * pb.size().x;
    float step = paddle->paddleSpeed > 0 ? paddle->paddleSpeed : 1;
    input.SetAxis("Horizontal", std::clamp((target - paddle->transform().position().x) / step, -1.0f, 1.0f));
  }
};

}  // namespace

void AttachKuraKuraBot(rt::Engine& engine) {
  AttachAnimalBot<KuraKuraBot>(engine, kKuraKuraScene);
}

bool KuraKuraGameOver(rt::Engine& engine) { return AnimalGameOver(engine, kKuraKuraScene); }

}  // namespace scenes
