#pragma once
// The fish balloon game: balloons appear in a band near the bottom at a quickening pace and
// shrink; holding the crosshair on one inflates it until it pops (points and seconds). A
// balloon that shrinks to nothing costs a life, as does an obstacle under the crosshair.
// Coins come one at a time.
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Pool.h"

class Baloon;
class Coin;
class Ikan;
class ObstacleObject;

class MiniGameController_Ikan : public MiniGameAnimalController {
 public:
  // Scene values.
  const rt::Prefab* baloonTemplate = nullptr;    // a Baloon; each balloon is a new object
  Ikan* _currentIkan = nullptr;                  // in the scene from the start
  const rt::Prefab* coinTemplate = nullptr;      // a Coin
  const rt::Prefab* obstacleTemplate = nullptr;  // an ObstacleObject
  rt::Transform* spawnTransform = nullptr;       // parent of the balloons
  float spawnBaloonDelay = 3;                    // seconds between balloon timer firings
  float currentDelay = 0;

  Coin* currentCoin() const { return _currentCoin.get(); }
  ObstacleObject* currentObstacle() const { return currentObstacle_.get(); }

  void SpawnCoin();
  void SpawnObstacle();
  void OnObstacleDamageEvent();
  void OnObstacleDeadEvent();
  void OnCoinCollected();
  void OnBaloonPopped();
  void OnBaloonLost();
  // Makes one balloon at a random point of the band.
  void SpawnBaloon();

  void Awake() override;
  void StartPlay() override;
  void UpdateGameState(MiniGameState state) override;

 private:
  rt::Ref<Coin> _currentCoin;
  rt::Ref<ObstacleObject> currentObstacle_;
};
