/*
 * Runs the washing round on three separate supply chains. Dirt comes from a per-frame timer, a new
 * coin is scheduled when the last one is collected, and a new obstacle when the last one reports
 * its death. Coin and obstacle contacts arrive through the elephant's events, which are connected
 * only on entering Play and cleared in other states, while each dirt patch reports its own
 * cleaning. The handlers then pass points, seconds and lives to the base controller.
 */
#include "minigame/animals/MiniGameController_Gajah.h"

#include <algorithm>

#include "minigame/Coin.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Dirt.h"
#include "minigame/animals/Gajah.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
// Placement delays: uniform whole seconds, lower bound included, upper excluded.
constexpr int kFirstCoinMin = 4, kFirstCoinEnd = 6;
constexpr int kNextCoinMin = 3, kNextCoinEnd = 5;
constexpr int kObstacleMin = 6, kObstacleEnd = 8;
constexpr int kPemoDelayMin = 8, kPemoDelayEnd = 10;
constexpr float kFirstDirtAfter = 1.0f;
constexpr float kDirtQuickening = 0.1f;
constexpr float kShortestDirtDelay = 1.5f, kLongestDirtDelay = 3.0f;
constexpr int kCoinScore = 50;
constexpr int kDirtScore = 10;
constexpr float kDirtBonusSeconds = 0.5f;
// Where things are placed (x, then y ranges; both ends included).
constexpr float kFieldX = 2.0f;
constexpr float kDirtYMin = -2.0f, kDirtYMax = 3.7f;
constexpr float kPickYMin = -2.5f, kPickYMax = 3.5f;
constexpr float kCoinZ = -9.0f;

rt::Random& Dice() { return rt::Engine::Get().random(); }
// Int arguments select the whole-number draw, so (4, 6) gives 4 or 5. Float arguments would select
// the form that includes its upper end.
int Seconds(int min, int end) { return Dice().Range(min, end); }
}  // namespace

void MiniGameController_Gajah::Awake() {
  MiniGameAnimalController::Awake();
  // The delayed Invoke calls below use these exact strings, so a renamed operation has to be
  // changed in both places.
  OfferOperation("SpawnCoin", [this] { SpawnCoin(); });
  OfferOperation("SpawnObstacle", [this] { SpawnObstacle(); });
  OfferOperation("SpawnDirt", [this] { SpawnDirt(); });
  OfferOperation("StartPlay", [this] { StartPlay(); });
  OfferOperation("EndGame", [this] { EndGame(); });
}

rt::Routine MiniGameController_Gajah::FirstDirt() {
  co_await rt::WaitSeconds(kFirstDirtAfter);
  SpawnDirt();
}

void MiniGameController_Gajah::StartPlay() {
  Invoke("SpawnCoin", float(Seconds(kFirstCoinMin, kFirstCoinEnd)));
  Invoke("SpawnObstacle", float(Seconds(kObstacleMin, kObstacleEnd)));
  if (getPemoChance()) {
    // The place is drawn now, although the object itself comes 8 or 9 s later.
    const float x = Dice().Range(-kFieldX, kFieldX);
    const float y = Dice().Range(kDirtYMin, kDirtYMax);
    StartCoroutine(SpawnPemo({x, y, kCoinZ}, float(Seconds(kPemoDelayMin, kPemoDelayEnd))));
  }
  // This early patch is independent of the timer: it comes after 1 s and neither resets nor
  // shortens the timed interval.
  StartCoroutine(FirstDirt());
  // The dirt timer: each timed patch comes 0.1 s sooner than the one before, down to 1.5 s.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return currentTime.Value() > 0 && miniGameState.Value() == MiniGameState::Play; })
      .Subscribe([this](std::uint64_t) {
        currentDelay += rt::Time::deltaTime();
        if (currentDelay >= spawnDirtDelay) {
          // Restarting from zero drops the overshoot, so a firing at 3.02 s does not bring the
          // next one 0.02 s closer.
          currentDelay = 0;
          // Starting from 3 s, the gaps run 3.0, 2.9, 2.8 and so on, reaching the 1.5 s floor
          // after about 15 firings.
          spawnDirtDelay = std::clamp(spawnDirtDelay - kDirtQuickening, kShortestDirtDelay, kLongestDirtDelay);
          SpawnDirt();
        }
      })
      .AddTo(*this);
  // The dirt stream tests its condition on each tick, not on subscribing, and ends for good at the
  // first failure. The state must therefore be Play, with time left, by the first tick.
  MiniGameAnimalController::StartPlay();
}

void MiniGameController_Gajah::SpawnDirt() {
  if (!dirtTemplate) return;
  const float x = Dice().Range(-kFieldX, kFieldX);
  const float y = Dice().Range(kDirtYMin, kDirtYMax);
  rt::GameObject& o = dirtTemplate->Instantiate(gameObject().scene());
  // The patch is placed before it is activated, so it does not become active at the template's
  // position.
  o.transform().SetPosition({x, y, 0});
  o.SetActive(true);
  rt::Trace::Emit("dirt_placed", {{"x", x}, {"y", y}});
  if (Dirt* dirt = o.GetComponent<Dirt>()) {
    rt::Ref<MiniGameController_Gajah> self(this);
    dirt->AddCleanedListener([self] {
      if (self) self->OnDirtCleaned();
    });
  }
}

void MiniGameController_Gajah::SpawnCoin() {
  if (!coinTemplate) return;
  const float x = Dice().Range(-kFieldX, kFieldX);
  const float y = Dice().Range(kPickYMin, kPickYMax);
  auto& o = rt::Engine::Get().pool().Spawn(*coinTemplate, {x, y, kCoinZ});
  // No listener is put on the coin itself; its collection is reported through the elephant's coin
  // event.
  _currentCoin = o.GetComponent<Coin>();
  rt::Trace::Emit("coin_placed", {{"x", x}, {"y", y}});
}

void MiniGameController_Gajah::SpawnObstacle() {
  if (!obstacleTemplate) return;
  const float x = Dice().Range(-kFieldX, kFieldX);
  const float y = Dice().Range(kPickYMin, kPickYMax);
  auto& o = rt::Engine::Get().pool().Spawn(*obstacleTemplate, {x, y, 0});
  ObstacleObject* obstacle = o.GetComponent<ObstacleObject>();
  // Stored before the null check, so currentObstacle() turns empty when the spawned object lacks
  // the component.
  currentObstacle_ = obstacle;
  rt::Trace::Emit("obstacle_placed", {{"x", x}, {"y", y}});
  if (!obstacle) return;
  rt::Ref<MiniGameController_Gajah> self(this);
  obstacle->AddObstacleDeadListener([self] {
    if (self) self->OnObstacleDeadEvent();
  });
}

void MiniGameController_Gajah::OnObstacleDeadEvent() {
  // Only the obstacle's death schedules the next one, 6 or 7 s later. A hit costs a life but
  // schedules nothing.
  Invoke("SpawnObstacle", float(Seconds(kObstacleMin, kObstacleEnd)));
}

void MiniGameController_Gajah::OnObstacleDamageEvent() {
  rt::Trace::Emit("obstacle_hit");
  onGetObstacleEvent.Invoke();
  UpdateLife(-1);
}

void MiniGameController_Gajah::OnCoinCollected() {
  rt::Trace::Emit("coin_collected");
  onGetBiscuitEvent.Invoke();
  UpdateScore(kCoinScore);
  // The next coin is requested only here, 3 or 4 s after a collection, so a coin left lying holds
  // back its successor.
  Invoke("SpawnCoin", float(Seconds(kNextCoinMin, kNextCoinEnd)));
}

void MiniGameController_Gajah::OnDirtCleaned() {
  rt::Trace::Emit("dirt_washed");
  onGetBiscuitEvent.Invoke();
  AddBonusTime(kDirtBonusSeconds);
  UpdateScore(kDirtScore);
}

void MiniGameController_Gajah::UpdateGameState(MiniGameState state) {
  // The base handles the state first, and does so even when no elephant is set.
  MiniGameAnimalController::UpdateGameState(state);
  Gajah* gajah = _currentGajah;
  if (!gajah) return;
  if (state == MiniGameState::Play) {
    gajah->PlayAnimation("Water");
    gajah->PlayWaterAnimation("WaterSplash");
    rt::Ref<MiniGameController_Gajah> self(this);
    // Every Play call adds a listener pair and only other states remove it, so two Play calls need
    // another state between them, or one coin would be counted twice.
    gajah->AddCoinCollectedListener([self] {
      if (self) self->OnCoinCollected();
    });
    gajah->AddObstacleListener([self] {
      if (self) self->OnObstacleDamageEvent();
    });
  } else {
    gajah->PlayWaterAnimation("WaterIdle");
    gajah->PlayAnimation("Idle");
    // This empties the elephant's whole listener list, including listeners added by other code.
    gajah->RemoveCoinCollectedListener();
    gajah->RemoveObstacleListener();
  }
}
