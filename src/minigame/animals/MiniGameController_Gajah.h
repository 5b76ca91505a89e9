#pragma once
// The elephant washing game: dirt patches come at a quickening pace and are washed away with
// the crosshair for points and seconds; coins come one at a time, obstacles cost a life.
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Pool.h"

class Coin;
class Dirt;
class Gajah;
class ObstacleObject;

class MiniGameController_Gajah : public MiniGameAnimalController {
 public:
  // Scene values.
  Gajah* _currentGajah = nullptr;              // in the scene from the start
  const rt::Prefab* dirtTemplate = nullptr;    // a Dirt
  float spawnDirtDelay = 3;                    // seconds between timed patches; shrinks in play
  float currentDelay = 0;
  const rt::Prefab* coinTemplate = nullptr;      // a Coin
  const rt::Prefab* obstacleTemplate = nullptr;  // an ObstacleObject

  Coin* currentCoin() const { return _currentCoin.get(); }
  ObstacleObject* currentObstacle() const { return currentObstacle_.get(); }

  void SpawnCoin();
  void SpawnObstacle();
  void SpawnDirt();
  void OnObstacleDamageEvent();
  void OnObstacleDeadEvent();
  void OnCoinCollected();
  void OnDirtCleaned();

  void Awake() override;
  void StartPlay() override;
  void UpdateGameState(MiniGameState state) override;

 private:
  rt::Routine FirstDirt();
  rt::Ref<Coin> _currentCoin;
  rt::Ref<ObstacleObject> currentObstacle_;
};
