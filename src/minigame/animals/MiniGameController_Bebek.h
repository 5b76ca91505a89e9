#pragma once
// The duck platform game: the duck bounces up a tower of platforms; coins give points and
// seconds, obstacles and falling out at the bottom cost a life, and a lost duck comes back on
// the last solid platform it landed on.
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Pool.h"

class Bebek;

class MiniGameController_Bebek : public MiniGameAnimalController {
 public:
  // Scene values.
  const rt::Prefab* bebekTemplate = nullptr;  // a Bebek
  rt::Transform* playerStartPos = nullptr;
  rt::Transform* followTransform = nullptr;   // handed to each new duck; may be unset
  rt::Vec3 lastJumpPlatformPosition;

  Bebek* currentBebek() const { return _currentBebek.get(); }

  // Makes a new duck at the last platform landed on (or the start), steerable after `delayMove`.
  void SpawnBebek(bool canMove = false, float delayMove = 0);
  void SetBebekMove();

  void OnCoinCollected();
  void OnPemoCoinCollected();
  void onBebekHitObstacle();
  void OnBebekDead();

  void Init() override;
  void StartPlay() override;

 private:
  rt::Routine SpawnAfter(float seconds, bool canMove, float delayMove);
  rt::Routine MoveAfter(rt::Ref<Bebek> bebek, float seconds, bool canMove);
  rt::Ref<Bebek> _currentBebek;
};
