#pragma once
// Base of the animal games' controllers: the per-frame countdown, the end on zero lives, the
// low-time warning, the HUD notifications, the score multiplier, the obstacle permission and
// the one-per-game chance of the mascot coin.
#include <cstdint>
#include <functional>

#include "minigame/MinigameController.h"
#include "minigame/MinigameEvents.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"
#include "platform/runtime/Routine.h"

class Item_Collection;
class ObstacleObject;

class MiniGameAnimalController : public MinigameController {
 public:
  // Scene-wired notifications.
  floatEvent OnTimeUpdated;  // whole seconds left
  intEvent OnScoreUpdated;
  intEvent OnMaxLifeUpdated;
  intEvent OnLifeUpdated;
  miniGameStateEvent OnGameStateIntroEvent;
  miniGameStateEvent OnGameStatePlayEvent;
  miniGameStateEvent OnGameStateEndEvent;
  miniGameStateEvent onGetBiscuitEvent;
  miniGameStateEvent onGetObstacleEvent;
  miniGameStateEvent onGetPemoEvent;
  miniGameStateEvent onDeadEvent;
  rt::Notification<> OnDangerTimeStarted;
  rt::Notification<> OnDangerTimeFinished;
  intEvent sendScoreEvent;  // the final score

  // Scene values.
  std::int32_t maxTime = 0;
  std::int32_t startLife = 0;
  Item_Collection* pemoCollectionData = nullptr;
  const rt::Prefab* pemoCoinTemplate = nullptr;  // a CoinPemo

  // The start-up step: subscriptions in a fixed order, then Init().
  void Start() override;
  void Init() override;
  virtual void StartPlay();
  virtual void UpdateGameState(MiniGameState state);
  void UpdateScore(int addedScore) override;

  void SetUpBonusScore(float bonusValue) { scoreBonus = bonusValue; }
  void AddBonusLife(int addedValue) { UpdateLife(addedValue); }
  void AddBonusTime(float bonusTime) { UpdateTimer(currentTime.Value() + bonusTime); }
  void ToggleObstaclePermission(bool state) { isObstaclePermitted.SetValue(state); }
  rx::BoolReactiveProperty& IsObstaclePermitted() { return isObstaclePermitted; }

  bool getPemoChance();
  // A timed step for the caller to start: places the mascot coin after the delay, once per game.
  rt::Routine SpawnPemo(rt::Vec3 position, float delayTime);
  void OnPemoCollected();

  float bonusMultiplier() const { return scoreBonus; }
  bool pemoPlaced() const { return hasSpawnPemo; }

 protected:
  // Takes an obstacle from the pool at `at`; `onDead` runs when it leaves the field, for as
  // long as this controller exists.
  ObstacleObject* PlaceObstacle(const rt::Prefab& prefab, rt::Vec3 at, std::function<void()> onDead);

  std::int32_t previousMaxLife = 0;
  float scoreBonus = 1;
  bool hasSpawnPemo = false;
  rx::BoolReactiveProperty isObstaclePermitted{true};
};
