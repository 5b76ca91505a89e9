#pragma once
// The flavour game's controller: the phase, time, score and lives of the base controller, and
// the bonus gauge. Right biscuits score, fill the gauge and add a little time; wrong ones cost
// a life and drain it. A full gauge starts the bonus a second later: the clock stands still,
// every biscuit counts as right, and the gauge drains by itself every physics step until the
// bonus stops a second after it is empty.
#include <cstdint>

#include "minigame/MinigameController.h"
#include "minigame/MinigameEvents.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Routine.h"
#include "platform/rx/Rx.h"
#include "shared/SharedTypes.h"

class MinigameRasaController : public MinigameController {
 public:
  // Scene-wired notifications.
  floatEvent OnTimeUpdated;  // whole seconds left
  intEvent OnScoreUpdated;
  intEvent OnMaxLifeUpdated;
  intEvent OnLifeUpdated;
  floatEvent OnGaugeUpdated;  // 0..1
  miniGameStateEvent OnGameStateIntroEvent;
  miniGameStateEvent OnGameStatePlayEvent;
  miniGameStateEvent OnGameStateEndEvent;
  miniGameStateEvent OnBonusActiveEvent;
  miniGameStateEvent OnBonusEndEvent;
  miniGameStateEvent OnScoreAddedEvent;
  miniGameStateEvent OnCorrectBiscuitEvent;
  miniGameStateEvent OnWrongBiscuitEvent;
  intEvent sendScoreEvent;  // the final score
  rt::Notification<> OnDangerTimeStarted;
  rt::Notification<> OnDangerTimeFinished;

  // Scene value: seconds at the start, and the ceiling of the time left.
  std::int32_t maxTime = 0;

  // Gauge points added by a right biscuit and taken by a wrong one; drained per physics step
  // during the bonus.
  static constexpr float kGaugePerBiscuit = 0.2f;
  static constexpr float kGaugeDrainPerStep = 0.005f;
  static constexpr int kScorePerBiscuit = 10;
  static constexpr float kTimePerBiscuit = 0.5f;
  static constexpr int kLives = 3;

  rx::Observable<float> GaugePower() const { return _gaugePower.AsObservable(); }
  rx::BoolReactiveProperty& IsBonusActive() { return _isBonusActive; }
  float gauge() const { return _gaugePower.Value(); }
  bool bonusActive() const { return _isBonusActive.Value(); }

  // The start-up step: subscriptions in a fixed order, then Init().
  void Start() override;
  void Init() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

  void StartPlay();
  void StartBonus();
  // The scoring rule, for the event bus: `sourcetype` is the biscuit's kind, `targettype` the
  // character's.
  void EventControllerOnOnBiscuitRasaCollidedEvent(ZUPType sourcetype, ZUPType targettype);
  void GoToPreviousScene();

  void UpdateGameState(MiniGameState state);
  void updateGaugePower(float value) { _gaugePower.SetValue(_gaugePower.Value() + value); }
  void updateLifeUI(std::int32_t life) { OnLifeUpdated.Invoke(life); }
  void updateTimeUI(float time) { OnTimeUpdated.Invoke(time); }
  void updateScoreUI(std::int32_t score) { OnScoreUpdated.Invoke(score); }
  void updateMaxLifeUI(std::int32_t max) { OnMaxLifeUpdated.Invoke(max); }
  void updateGaugeBarUI(float value) { OnGaugeUpdated.Invoke(value); }
  // A timed step: sets the bonus flag one second after it is started.
  rt::Routine toggleBonusFlag(bool flag);

 private:
  rx::FloatReactiveProperty _gaugePower{0.0f};
  rx::BoolReactiveProperty _isBonusActive{false};
  std::int32_t previousMaxLife = 0;
  bool draining_ = false;  // the gauge changes by the bonus's own drain
  float tracedGauge_ = -1;
};
