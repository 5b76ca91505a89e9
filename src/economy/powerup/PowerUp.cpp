/*
 * Runs a power-up effect from activation to removal. Awake looks up the scene's controller,
 * OnEnable zeroes the clock and calls StartPowerUp, and Update adds frame time until ExpirePowerUp
 * is due. Both calls are virtual, so a kind's override can make or undo its change before the
 * shared base step. Without a controller the overrides skip the change and its trace line but
 * still call the base.
 */
#include "economy/powerup/PowerUp.h"

#include <string>

#include "economy/save/SaveKeys.h"
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

void PowerUp::Awake() {
  _miniGameAnimalController = rt::Engine::Get().scenes().FindObjectOfType<MiniGameAnimalController>();
  // Without an animal game the effect starts and expires as configured and changes nothing.
  if (!_miniGameAnimalController)
    rt::Log::Warning("Power-up " + std::string(SaveKeys::ToString(Kind())) + " used with no animal game in the scene");
}

void PowerUp::OnEnable() {
  currentPowerUpLifeTime = 0;
  StartPowerUp();
}

void PowerUp::Update() {
  // StartPowerUp has already expired an instant effect, so it must not be expired a second time
  // here.
  if (expiresImmediately) return;
  currentPowerUpLifeTime += rt::Time::deltaTime();
  // With the default lifetime of 10 and frames of 0.5 s, the 20th Update reaches 10 and expires
  // the effect; a lifetime of 0 expires on the first Update.
  if (powerUpLifeTime <= currentPowerUpLifeTime) ExpirePowerUp();
}

void PowerUp::StartPowerUp() {
  onPowerUpStartedEvent.Invoke();
  // Reaches the kind's override, so an instant effect is also undone before its object goes.
  if (expiresImmediately) ExpirePowerUp();
}

void PowerUp::TraceStarted(rt::TraceField effect) const {
  rt::Trace::Emit("power_up_started", {{"kind", SaveKeys::ToString(Kind())}, std::move(effect)});
}

void PowerUp::ExpirePowerUp() {
  rt::Trace::Emit("power_up_expired", {{"kind", SaveKeys::ToString(Kind())}});
  Destroy(gameObject());
}

void PowerUp_ExtraLife::StartPowerUp() {
  if (auto* game = Controller()) {
    game->AddBonusLife(extraLife);
    TraceStarted({"lives", game->lives()});
  }
  PowerUp::StartPowerUp();
}

void PowerUp_ExtraTime::StartPowerUp() {
  if (auto* game = Controller()) {
    game->AddBonusTime(extraTime);
    TraceStarted({"time", game->timeLeft()});
  }
  PowerUp::StartPowerUp();
}

void PowerUp_ExtraScore::StartPowerUp() {
  if (auto* game = Controller()) {
    game->SetUpBonusScore(scoreMultiply);
    TraceStarted({"multiplier", scoreMultiply});
  }
  PowerUp::StartPowerUp();
}

void PowerUp_ExtraScore::ExpirePowerUp() {
  if (auto* game = Controller()) game->SetUpBonusScore(1);
  PowerUp::ExpirePowerUp();
}

void PowerUp_RemoveObstacle::StartPowerUp() {
  if (auto* game = Controller()) {
    game->ToggleObstaclePermission(false);
    TraceStarted({"obstacles", false});
  }
  PowerUp::StartPowerUp();
}

void PowerUp_RemoveObstacle::ExpirePowerUp() {
  if (auto* game = Controller()) game->ToggleObstaclePermission(true);
  PowerUp::ExpirePowerUp();
}
