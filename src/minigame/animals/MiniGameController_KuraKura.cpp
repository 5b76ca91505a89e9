/*
 * Keeps a round of the paddle-ball game going through chains of delayed calls. Init schedules the
 * first ball, and StartPlay wakes it and schedules the first coin and the first obstacle. After
 * that a collected coin schedules the next coin, and an obstacle's end schedules the next
 * obstacle. A lost ball is replaced at once while the state is still Play. KillBall cuts the ball
 * off from this controller, both when a ball is lost and when the game ends.
 */
#include "minigame/animals/MiniGameController_KuraKura.h"

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Ball.h"
#include "minigame/animals/SpawnZone.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {
constexpr float kBallAppearsAfter = 3.0f;  // seconds into the intro
// Placement delays: uniform whole seconds, lower bound included, upper excluded.
constexpr int kCoinDelayMin = 1, kCoinDelayEnd = 4;
constexpr int kFirstObstacleMin = 5, kFirstObstacleEnd = 10;
constexpr int kNextObstacleMin = 4, kNextObstacleEnd = 8;
constexpr int kPemoDelayMin = 8, kPemoDelayEnd = 10;
constexpr int kCoinScore = 50;
constexpr float kCoinBonusSeconds = 2.0f;

// The upper bound is excluded, so Seconds(1, 4) gives 1, 2 or 3.
int Seconds(int min, int end) { return rt::Engine::Get().random().Range(min, end); }
}  // namespace

void MiniGameController_KuraKura::Awake() {
  MiniGameAnimalController::Awake();
  OfferOperation("SpawnBall", [this] { SpawnBall(); });
  OfferOperation("WakeBall", [this] { WakeBall(); });
  OfferOperation("SpawnCoin", [this] { SpawnCoin(); });
  OfferOperation("SpawnObstacle", [this] { SpawnObstacle(); });
  OfferOperation("StartPlay", [this] { StartPlay(); });
  OfferOperation("EndGame", [this] { EndGame(); });
}

rt::Routine MiniGameController_KuraKura::SpawnBallAfterIntro() {
  co_await rt::WaitSeconds(kBallAppearsAfter);
  SpawnBall();
}

void MiniGameController_KuraKura::Init() {
  StartCoroutine(SpawnBallAfterIntro());
  MiniGameAnimalController::Init();
}

void MiniGameController_KuraKura::SpawnBall() {
  // Without a template no ball is made, and the later WakeBall and KillBall calls find nothing to
  // act on.
  if (!ballTemplate) return;
  rt::Vec3 at = _ballSpawnPos ? _ballSpawnPos->position() : rt::Vec3{};
  auto& o = rt::Engine::Get().pool().Spawn(*ballTemplate, at, rt::Quat::Identity(), gameArea);
  Ball* ball = o.GetComponent<Ball>();
  // Set even when the component is missing, so the field never keeps pointing at the ball before
  // this one.
  _currentBall = ball;
  if (!ball) return;
  rt::Ref<MiniGameController_KuraKura> self(this);
  ball->AddListener([self] {
    if (self) self->OnBallDead();
  });
  ball->AddCollectCoinListener([self] {
    if (self) self->OnCoinCollected();
  });
  ball->AddObstacleListener([self] {
    if (self) self->OnObstacleDamageEvent();
  });
}

void MiniGameController_KuraKura::WakeBall() {
  if (auto* ball = _currentBall.get()) ball->WakeBall();
}

// Detaches the listeners before stopping the ball, so nothing it does afterwards can change score
// or lives. The reference stays set, because OnBallDead still needs it to return the ball to the
// pool.
void MiniGameController_KuraKura::KillBall() {
  Ball* ball = _currentBall.get();
  if (!ball) return;
  ball->RemoveListener();
  ball->RemoveCollectCoinListener();
  ball->RemoveObstacleListener();
  ball->StopBall();
}

void MiniGameController_KuraKura::OnBallDead() {
  rt::Trace::Emit("ball_lost");
  onDeadEvent.Invoke();
  KillBall();
  if (auto* ball = _currentBall.get()) rt::Engine::Get().pool().Despawn(ball->gameObject());
  UpdateLife(-1);  // the last life ends the game here
  // Read after UpdateLife, since losing the last life changes the state and must not bring out a
  // new ball.
  if (miniGameState.Value() == MiniGameState::Play) {
    SpawnBall();
    // The first ball waits for StartPlay to wake it; a replacement appears during play and has to
    // move at once.
    WakeBall();
  }
}

void MiniGameController_KuraKura::OnCoinCollected() {
  // Frees the coin's place before the next one is due. With a maximum of 1, a count left at 1
  // would make SpawnCoin return without placing anything.
  currentCoinInScene = ClampToRange(currentCoinInScene - 1, maxCoinInScene);
  rt::Trace::Emit("coin_collected");
  onGetBiscuitEvent.Invoke();
  UpdateScore(kCoinScore);
  AddBonusTime(kCoinBonusSeconds);
  Invoke("SpawnCoin", float(Seconds(kCoinDelayMin, kCoinDelayEnd)));
}

void MiniGameController_KuraKura::SpawnCoin() {
  // Returning here schedules nothing; the chain goes on only when a coin on the field is
  // collected.
  if (currentCoinInScene >= maxCoinInScene || !coinTemplate || !coinSpawnZone) return;
  ++currentCoinInScene;
  rt::Vec3 at = coinSpawnZone->SpawnPoint();
  auto& o = rt::Engine::Get().pool().Spawn(*coinTemplate, at);
  _currentCoin = o.GetComponent<Coin>();
  rt::Trace::Emit("coin_placed", {{"x", at.x}, {"y", at.y}});
}

void MiniGameController_KuraKura::SpawnObstacle() {
  if (!obstacleTemplate || !coinSpawnZone) return;
  // The callback runs OnObstacleDeadEvent, which schedules the next obstacle 4 to 7 seconds later.
  currentObstacle_ = PlaceObstacle(*obstacleTemplate, coinSpawnZone->SpawnPoint(), [this] { OnObstacleDeadEvent(); });
}

void MiniGameController_KuraKura::OnObstacleDeadEvent() {
  Invoke("SpawnObstacle", float(Seconds(kNextObstacleMin, kNextObstacleEnd)));
}

// Takes a life but leaves the ball where it is, unlike OnBallDead, which replaces it.
void MiniGameController_KuraKura::OnObstacleDamageEvent() {
  rt::Trace::Emit("obstacle_hit");
  onGetObstacleEvent.Invoke();
  rt::Log::Info("Obstacle Damage");
  UpdateLife(-1);
}

void MiniGameController_KuraKura::StartPlay() {
  Invoke("SpawnCoin", float(Seconds(kCoinDelayMin, kCoinDelayEnd)));
  WakeBall();
  Invoke("SpawnObstacle", float(Seconds(kFirstObstacleMin, kFirstObstacleEnd)));
  if (getPemoChance()) {
    // The point is drawn now, although the mascot coin is due only 8 or 9 seconds later.
    rt::Vec3 at = coinSpawnZone ? coinSpawnZone->SpawnPoint() : rt::Vec3{};
    StartCoroutine(SpawnPemo(at, float(Seconds(kPemoDelayMin, kPemoDelayEnd))));
  }
  // Survival score: one point each time more than a second of play has gone by.
  auto accumulator = std::make_shared<float>(0.0f);
  // TakeWhile ends the stream for good at its first false test, so the time must be above zero and
  // the state Play by the first update it sees.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return currentTime.Value() > 0 && miniGameState.Value() == MiniGameState::Play; })
      .Subscribe([this, accumulator](std::uint64_t) {
        *accumulator += rt::Time::deltaTime();
        // With frames of 0.4 s the sum goes 0.4, 0.8, 1.2: the third frame gives the point and the
        // 0.2 is lost.
        if (*accumulator > 1.0f) {
          // Never more than one point per frame, whatever the frame time; the excess is dropped.
          UpdateScore(1);
          *accumulator = 0;
        }
      })
      .AddTo(*this);
  MiniGameAnimalController::StartPlay();
}

void MiniGameController_KuraKura::UpdateGameState(MiniGameState state) {
  // The ball stops before the final score is sent.
  if (state == MiniGameState::End) KillBall();
  MiniGameAnimalController::UpdateGameState(state);
}
