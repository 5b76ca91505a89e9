/*
 * Runs the countdown, scoring, announcements and mascot coin of a game on top of the base's
 * reactive properties. Start wires the subscriptions before Init writes the starting values, so
 * those values already pass through the clamps and reach the listeners. StartPlay then lowers the
 * time each frame, and the base's subscribers end the game. Callbacks given to pooled objects
 * check a reference to the controller before they use it.
 */
#include "minigame/MiniGameAnimalController.h"

#include <cmath>

#include "economy/Item_Collection.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/ObstacleObject.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

void MiniGameAnimalController::Start() {
  // Each subscription is told the current value at once: this is the start-up burst.
  ShowLives(OnLifeUpdated);
  ShowTime(OnTimeUpdated, maxTime);
  ShowScore(OnScoreUpdated);
  maxLife
      .Subscribe([this](std::int32_t max) {
        // Adding the whole maximum and clamping fills the lives: with 1 life left and the maximum
        // raised from 3 to 4, 1 + 4 is cut to 4. Outside Play, UpdateLife ignores the call, so
        // Init sets the lives itself.
        OnMaxLifeUpdated.Invoke(max);
        // A larger maximum during play refills the lives.
        if (previousMaxLife < maxLife.Value()) UpdateLife(maxLife.Value());
        previousMaxLife = maxLife.Value();
      })
      .AddTo(*this);
  miniGameState.Subscribe([this](MiniGameState s) { UpdateGameState(s); }).AddTo(*this);
  ShowDangerTime(OnDangerTimeStarted, OnDangerTimeFinished);
  isObstaclePermitted.Subscribe([](bool permitted) { EventController::ChangeObstaclePermit(permitted); }).AddTo(*this);
  Init();
}

void MiniGameAnimalController::Init() {
  ChangeState(MiniGameState::Intro);
  UpdateTimer(float(maxTime));
  // The maximum has to be set before the lives, which are both read from it and clamped to it.
  UpdateMaxLife(startLife);
  SetLife(maxLife.Value());
  UpdateScore(0);
}

void MiniGameAnimalController::StartPlay() {
  // The stream ends for good at the first update that finds no time left or another phase, so
  // returning to Play later needs a new StartPlay call to get the clock running.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return currentTime.Value() > 0 && miniGameState.Value() == MiniGameState::Play; })
      .Subscribe([this](std::uint64_t) { UpdateTimer(currentTime.Value() - rt::Time::deltaTime()); })
      .AddTo(*this);
  ChangeState(MiniGameState::Play);
}

void MiniGameAnimalController::UpdateGameState(MiniGameState state) {
  AnnounceState(state, OnGameStateIntroEvent, OnGameStatePlayEvent, OnGameStateEndEvent, sendScoreEvent,
                OnDangerTimeFinished);
}

void MiniGameAnimalController::UpdateScore(int addedScore) {
  // Points count only during Play. With a scoreBonus of 1.5, 5 points add 7 and -5 points take
  // away 7.
  if (miniGameState.Value() != MiniGameState::Play) return;
  // The product is truncated toward zero before it is added.
  currentScore.SetValue(currentScore.Value() + static_cast<std::int32_t>(float(addedScore) * scoreBonus));
}

bool MiniGameAnimalController::getPemoChance() {
  if (!pemoCollectionData || pemoCollectionData->CollectionTotal.Value() <= 0) return false;
  // Roughly one draw in three succeeds.
  return rt::Engine::Get().random().Range(0, 300) <= 100;
}

rt::Routine MiniGameAnimalController::SpawnPemo(rt::Vec3 position, float delayTime) {
  co_await rt::WaitSeconds(delayTime);
  // Tested after the wait, because several of these routines may be waiting at once and only the
  // first to wake may place the coin. The flag is set before the template check, so a missing
  // template uses up the chance as well.
  if (hasSpawnPemo) co_return;
  hasSpawnPemo = true;
  if (!pemoCoinTemplate) co_return;
  auto& o = rt::Engine::Get().pool().Spawn(*pemoCoinTemplate, position);
  rt::Trace::Emit("pemo_placed", {{"x", position.x}, {"y", position.y}});
  if (auto* coin = o.GetComponent<CoinPemo>()) {
    rt::Ref<MiniGameAnimalController> self(this);
    coin->AddListener([self] {
      if (self) self->OnPemoCollected();
    });
  }
}

void MiniGameAnimalController::OnPemoCollected() {
  rt::Trace::Emit("pemo_collected");
  onGetPemoEvent.Invoke();
  // The 500 points go through the multiplier and the phase check: a bonus of 2 makes them 1000,
  // and outside Play they add nothing although the event has fired.
  UpdateScore(500);
}

ObstacleObject* MiniGameAnimalController::PlaceObstacle(const rt::Prefab& prefab, rt::Vec3 at,
                                                        std::function<void()> onDead) {
  auto& o = rt::Engine::Get().pool().Spawn(prefab, at);
  auto* obstacle = o.GetComponent<ObstacleObject>();
  rt::Trace::Emit("obstacle_placed", {{"x", at.x}, {"y", at.y}});
  // A prefab without an ObstacleObject is still placed and traced, but onDead is never attached
  // and the caller gets null.
  if (obstacle && onDead) {
    rt::Ref<MiniGameAnimalController> self(this);
    obstacle->AddObstacleDeadListener([self, onDead = std::move(onDead)] {
      if (self) onDead();
    });
  }
  return obstacle;
}
