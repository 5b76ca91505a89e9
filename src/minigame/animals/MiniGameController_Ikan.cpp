/*
 * Runs the balloon round: a per-frame timer requests balloons at shrinking intervals, while coins
 * and obstacles each follow their predecessor. All of them are placed by one random band helper.
 * Balloons report popping or loss directly to this controller, but coin and obstacle contacts come
 * through the fish, whose events are connected on Play and cleared in other states. The handlers
 * turn these reports into points, seconds and lives on the base controller.
 */
#include "minigame/animals/MiniGameController_Ikan.h"

#include <algorithm>
#include <string>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Baloon.h"
#include "minigame/animals/Ikan.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {
// Placement delays: uniform whole seconds, lower bound included, upper excluded.
constexpr int kCoinDelayMin = 3, kCoinDelayEnd = 5;
constexpr int kObstacleDelayMin = 6, kObstacleDelayEnd = 8;
constexpr int kPemoDelayMin = 8, kPemoDelayEnd = 10;
constexpr float kBaloonPlacementDelay = 1.0f;
constexpr float kBaloonDelayStep = 0.1f, kBaloonDelayMin = 2.0f, kBaloonDelayMax = 3.0f;
constexpr float kPemoZ = -9.0f;
constexpr int kBaloonScore = 10, kCoinScore = 50;
constexpr float kBaloonBonusSeconds = 2.0f;

// The upper bound is left out, so (3, 5) gives 3 or 4 s and (6, 8) gives 6 or 7 s.
int Seconds(int min, int end) { return rt::Engine::Get().random().Range(min, end); }

// The band near the bottom where balloons, coins and obstacles appear.
rt::Vec3 BandPoint(float xMax) {
  auto& random = rt::Engine::Get().random();
  // Only the right edge varies by caller: 2.4 for obstacles, 2.2 for the others. Drawing x and y
  // in separate statements fixes the order in which random numbers are used up.
  float x = random.Range(-2.4f, xMax);
  float y = random.Range(-2.4f, -1.0f);
  return {x, y, 0};
}
}  // namespace

void MiniGameController_Ikan::Awake() {
  MiniGameAnimalController::Awake();
  OfferOperation("SpawnCoin", [this] { SpawnCoin(); });
  OfferOperation("SpawnObstacle", [this] { SpawnObstacle(); });
  // The balloon timer requests this operation by the same string, as the coin and obstacle chains
  // do with theirs, so the names must stay in step.
  OfferOperation("SpawnBaloon", [this] { SpawnBaloon(); });
  OfferOperation("StartPlay", [this] { StartPlay(); });
  OfferOperation("EndGame", [this] { EndGame(); });
}

void MiniGameController_Ikan::StartPlay() {
  Invoke("SpawnCoin", float(Seconds(kCoinDelayMin, kCoinDelayEnd)));
  Invoke("SpawnObstacle", float(Seconds(kObstacleDelayMin, kObstacleDelayEnd)));
  if (getPemoChance()) {
    rt::Vec3 at = BandPoint(2.2f);
    // The band helper returns z 0; only this object is moved to z -9.
    at.z = kPemoZ;
    StartCoroutine(SpawnPemo(at, float(Seconds(kPemoDelayMin, kPemoDelayEnd))));
  }
  // Balloon timer: each firing shortens the next interval by 0.1 s, down to 2 s.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return currentTime.Value() > 0 && miniGameState.Value() == MiniGameState::Play; })
      .Subscribe([this](std::uint64_t) {
        // Frame times add up until the interval is reached; the sum then restarts at zero, without
        // carrying the excess over.
        currentDelay += rt::Time::deltaTime();
        if (currentDelay < spawnBaloonDelay) return;
        currentDelay = 0;
        // From 3 s the intervals go 3.0, 2.9, 2.8 and so on, down to 2 s after about ten firings.
        spawnBaloonDelay = std::clamp(spawnBaloonDelay - kBaloonDelayStep, kBaloonDelayMin, kBaloonDelayMax);
        // The extra second shifts every balloon equally and leaves the gaps unchanged: firings at
        // about 3.0 and 5.9 s place balloons at about 4.0 and 6.9 s.
        Invoke("SpawnBaloon", kBaloonPlacementDelay);
      })
      .AddTo(*this);
  // The balloon stream is already subscribed here. It stops permanently on the first tick that
  // finds no time left or a state other than Play, and only another StartPlay creates a new one.
  MiniGameAnimalController::StartPlay();
}

void MiniGameController_Ikan::UpdateGameState(MiniGameState state) {
  MiniGameAnimalController::UpdateGameState(state);
  if (!_currentIkan) return;
  if (state == MiniGameState::Play) {
    // The fish may outlive this controller, so its callbacks check a reference before calling in.
    rt::Ref<MiniGameController_Ikan> self(this);
    _currentIkan->AddCoinCollectedListener([self] {
      if (self) self->OnCoinCollected();
    });
    _currentIkan->AddObstacleListener([self] {
      if (self) self->OnObstacleDamageEvent();
    });
  } else {
    // Without this, a later return to Play would add a second pair of listeners and each contact
    // would count twice. It also drops listeners that others added to these events.
    _currentIkan->RemoveCoinCollectedListener();
    _currentIkan->RemoveObstacleListener();
  }
}

void MiniGameController_Ikan::SpawnBaloon() {
  if (!baloonTemplate) return;
  rt::Scene& scene = gameObject().scene();
  rt::GameObject& o = baloonTemplate->Instantiate(scene, spawnTransform);
  const rt::Vec3 at = BandPoint(2.2f);
  // The position is set after parenting and before activation, so the balloon becomes active at
  // its drawn point.
  o.transform().SetPosition(at);
  o.SetActive(true);
  rt::Trace::Emit("balloon_placed", {{"x", at.x}, {"y", at.y}});
  auto* baloon = o.GetComponent<Baloon>();
  if (!baloon) return;
  rt::Ref<MiniGameController_Ikan> self(this);
  baloon->AddPopSuccessListener([self] {
    if (self) self->OnBaloonPopped();
  });
  baloon->AddPopFailedListener([self] {
    if (self) self->OnBaloonLost();
  });
}

void MiniGameController_Ikan::OnBaloonPopped() {
  rt::Trace::Emit("balloon_popped");
  onGetBiscuitEvent.Invoke();
  // A pop brings 2 s and 10 points; a coin brings 50 points but no time.
  AddBonusTime(kBaloonBonusSeconds);
  UpdateScore(kBaloonScore);
}

void MiniGameController_Ikan::OnBaloonLost() {
  rt::Trace::Emit("balloon_lost");
  UpdateLife(-1);  // the last life ends the game here
}

void MiniGameController_Ikan::OnCoinCollected() {
  rt::Trace::Emit("coin_collected");
  onGetBiscuitEvent.Invoke();
  UpdateScore(kCoinScore);
  // Collection is what keeps coins coming: the next is due 3 or 4 s later, and none is scheduled
  // while one waits.
  Invoke("SpawnCoin", float(Seconds(kCoinDelayMin, kCoinDelayEnd)));
}

void MiniGameController_Ikan::SpawnCoin() {
  if (!coinTemplate) return;
  const rt::Vec3 at = BandPoint(2.2f);
  auto& o = rt::Engine::Get().pool().Spawn(*coinTemplate, at);
  _currentCoin = o.GetComponent<Coin>();
  // The log shows the position read back from the spawned object, while the trace records the
  // point that was requested.
  const rt::Vec3 p = o.transform().position();
  rt::Log::Debug("Spawn Coin at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")");
  rt::Trace::Emit("coin_placed", {{"x", at.x}, {"y", at.y}});
}

void MiniGameController_Ikan::SpawnObstacle() {
  if (!obstacleTemplate) return;
  // The callback passed along continues the chain: when this obstacle dies, the next is scheduled
  // 6 or 7 s later.
  currentObstacle_ = PlaceObstacle(*obstacleTemplate, BandPoint(2.4f), [this] { OnObstacleDeadEvent(); });
}

void MiniGameController_Ikan::OnObstacleDeadEvent() {
  Invoke("SpawnObstacle", float(Seconds(kObstacleDelayMin, kObstacleDelayEnd)));
}

void MiniGameController_Ikan::OnObstacleDamageEvent() {
  // A hit leaves the obstacle chain alone; the replacement waits for the death report.
  rt::Trace::Emit("obstacle_hit");
  onGetObstacleEvent.Invoke();
  UpdateLife(-1);
}
