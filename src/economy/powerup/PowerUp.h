#pragma once
// The effect objects of the power-ups. Each acts on the scene's animal-game controller from the
// moment its object becomes active: at once (extra life, extra time) or for its lifetime, undone
// at expiry (score multiplier, obstacle removal). An expired effect destroys its object.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Trace.h"
#include "shared/SharedTypes.h"

class MiniGameAnimalController;

class PowerUp : public rt::Component {
 public:
  // Scene values.
  bool expiresImmediately = false;
  float powerUpLifeTime = 10;
  rt::Notification<> onPowerUpStartedEvent;

  float currentPowerUpLifeTime = 0;  // seconds since the effect started

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Fires onPowerUpStartedEvent, then expires at once when expiresImmediately. A kind's
  // override applies its effect first and then calls this.
  virtual void StartPowerUp();
  // Destroys the effect object. A kind that undoes something undoes it first, then calls this.
  virtual void ExpirePowerUp();

  virtual PowerUpID Kind() const = 0;
  MiniGameAnimalController* Controller() const { return _miniGameAnimalController.get(); }

 protected:
  // The trace line of a started effect, with what it changed.
  void TraceStarted(rt::TraceField effect) const;
  rt::Ref<MiniGameAnimalController> _miniGameAnimalController;
};

class PowerUp_ExtraLife : public PowerUp {
 public:
  std::int32_t extraLife = 1;
  void StartPowerUp() override;
  PowerUpID Kind() const override { return PowerUpID::PowerUp_ExtraLife; }
};

class PowerUp_ExtraTime : public PowerUp {
 public:
  float extraTime = 0;
  void StartPowerUp() override;
  PowerUpID Kind() const override { return PowerUpID::PowerUp_ExtraTime; }
};

class PowerUp_ExtraScore : public PowerUp {
 public:
  float scoreMultiply = 1;
  void StartPowerUp() override;
  void ExpirePowerUp() override;
  PowerUpID Kind() const override { return PowerUpID::PowerUp_ExtraScore; }
};

class PowerUp_RemoveObstacle : public PowerUp {
 public:
  void StartPowerUp() override;
  void ExpirePowerUp() override;
  PowerUpID Kind() const override { return PowerUpID::PowerUp_RemoveObstacle; }
};
