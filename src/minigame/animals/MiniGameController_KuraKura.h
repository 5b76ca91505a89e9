#pragma once
// The turtle paddle-ball game: a ball bounces between the walls and the paddle, collects
// coins for points and seconds, and costs a life when it falls past the paddle or hits an
// obstacle. One point for each full second of play.
#include <cstdint>

#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Pool.h"

class Ball;
class Coin;
class ObstacleObject;
class SpawnZone;

class MiniGameController_KuraKura : public MiniGameAnimalController {
 public:
  // Scene values.
  const rt::Prefab* ballTemplate = nullptr;      // a Ball
  const rt::Prefab* coinTemplate = nullptr;      // a Coin
  const rt::Prefab* obstacleTemplate = nullptr;  // an ObstacleObject
  rt::Transform* _ballSpawnPos = nullptr;
  SpawnZone* coinSpawnZone = nullptr;
  rt::Transform* gameArea = nullptr;
  std::int32_t maxCoinInScene = 1;
  std::int32_t currentCoinInScene = 0;

  // What is on the field now.
  Ball* currentBall() const { return _currentBall.get(); }
  Coin* currentCoin() const { return _currentCoin.get(); }
  ObstacleObject* currentObstacle() const { return currentObstacle_.get(); }

  void SpawnBall();
  void WakeBall();
  void KillBall();
  void OnBallDead();
  void SpawnCoin();
  void OnCoinCollected();
  void SpawnObstacle();
  void OnObstacleDamageEvent();
  void OnObstacleDeadEvent();

  void Awake() override;
  void Init() override;
  void StartPlay() override;
  void UpdateGameState(MiniGameState state) override;

 private:
  rt::Routine SpawnBallAfterIntro();
  rt::Ref<Ball> _currentBall;
  rt::Ref<Coin> _currentCoin;
  rt::Ref<ObstacleObject> currentObstacle_;
};
