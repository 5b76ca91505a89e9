/*
 * Runs one round by turning biscuit hits and frame time into changes of reactive values, whose
 * subscribers, wired in Start, refresh the display and start or stop the bonus. A hit arrives from
 * the event bus while the component is enabled and is scored against the two kinds and the bonus
 * flag. The gauge drives that flag through a delayed routine, and the flag in turn decides whether
 * the clock runs, FixedUpdate drains and hits fill the gauge. Start must subscribe before it calls
 * Init, so that the opening values reach the display.
 */
#include "minigame/flavour/MinigameRasaController.h"

#include <cmath>
#include <string>

#include "minigame/EventController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Trace.h"
#include "shell/SceneController.h"

void MinigameRasaController::Start() {
  // Each subscription is told the current value at once: this is the start-up burst.
  ShowLives(OnLifeUpdated);
  ShowTime(OnTimeUpdated, maxTime);
  ShowDangerTime(OnDangerTimeStarted, OnDangerTimeFinished);
  ShowScore(OnScoreUpdated);
  maxLife
      .Subscribe([this](std::int32_t max) {
        updateMaxLifeUI(max);
        // Only a raised maximum also changes the lives: with previousMaxLife at 0, a maximum of 3
        // calls UpdateLife(3), while a lowered one just refreshes the display.
        if (previousMaxLife < max) UpdateLife(max);
        previousMaxLife = max;
      })
      .AddTo(*this);
  _gaugePower
      .Subscribe([this](float g) {
        float clamped = g < 0 ? 0.0f : (g > 1 ? 1.0f : g);
        if (clamped != g) {
          // Writing the clamped value notifies this subscriber again, and that call does the work,
          // so the outer one must stop. For example 0.9 + 0.2 is written back as 1 and handled
          // once, as 1.
          _gaugePower.SetValue(clamped);
          return;
        }
        if (_gaugePower.Value() >= 1) {
          StartCoroutine(toggleBonusFlag(true));
        } else if (_gaugePower.Value() <= 0) {
          StartCoroutine(toggleBonusFlag(false));
          OnBonusEndEvent.Invoke();
        }
        updateGaugeBarUI(g);
        // The bonus's drain is traced only where it ends.
        if ((!draining_ || g <= 0) && g != tracedGauge_) {
          tracedGauge_ = g;
          rt::Trace::Emit("gauge", {{"value", g}});
        }
      })
      .AddTo(*this);
  _isBonusActive
      .Subscribe([this](bool active) {
        EventController::SendBonusChangeEvent(active);
      })
      .AddTo(*this);
  miniGameState.Subscribe([this](MiniGameState s) { UpdateGameState(s); }).AddTo(*this);
  Init();
}

void MinigameRasaController::Init() {
  ChangeState(MiniGameState::Intro);
  UpdateTimer(float(maxTime));
  updateGaugePower(0);
  UpdateMaxLife(kLives);
  // Reads the maximum, so it has to follow UpdateMaxLife.
  SetLife(maxLife.Value());
  UpdateScore(0);
}

void MinigameRasaController::OnEnable() {
  EventController::OnBiscuitRasaCollidedEvent.Subscribe(this,
                                                        &MinigameRasaController::EventControllerOnOnBiscuitRasaCollidedEvent);
}

void MinigameRasaController::OnDisable() {
  EventController::OnBiscuitRasaCollidedEvent.Unsubscribe(
      this, &MinigameRasaController::EventControllerOnOnBiscuitRasaCollidedEvent);
}

void MinigameRasaController::FixedUpdate() {
  if (!_isBonusActive.Value()) return;
  // The gauge's subscriber runs inside updateGaugePower and reads this flag, so it is raised just
  // around the call. A full gauge lasts about 200 steps at 0.005 each.
  draining_ = true;
  updateGaugePower(-kGaugeDrainPerStep);
  draining_ = false;
}

void MinigameRasaController::StartPlay() {
  rt::Log::Debug("Start Play");
  // Ends for good once the time is used up or the phase leaves Play. The condition is tested on
  // update ticks, by which time the ChangeState below has set Play.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return currentTime.Value() > 0 && miniGameState.Value() == MiniGameState::Play; })
      .Subscribe([this](std::uint64_t) {
        if (_isBonusActive.Value()) return;  // the clock stands still during the bonus
        UpdateTimer(currentTime.Value() - rt::Time::deltaTime());
      })
      .AddTo(*this);
  ChangeState(MiniGameState::Play);
}

void MinigameRasaController::StartBonus() { rt::Log::Debug("Start Bonus"); }

void MinigameRasaController::EventControllerOnOnBiscuitRasaCollidedEvent(ZUPType sourcetype, ZUPType targettype) {
  rt::Log::Debug("Biscuit Collided " + std::string(ToString(sourcetype)) + " vs " + std::string(ToString(targettype)));
  if (sourcetype == targettype || _isBonusActive.Value()) {
    OnCorrectBiscuitEvent.Invoke();
    UpdateScore(kScorePerBiscuit);
    OnScoreAddedEvent.Invoke();
    // Outside a bonus, five right biscuits at 0.2 fill an empty gauge. During one they earn points
    // only, so the gauge keeps draining and the clock stays put.
    if (!_isBonusActive.Value()) {
      updateGaugePower(kGaugePerBiscuit);
      UpdateTimer(currentTime.Value() + kTimePerBiscuit);
    }
    return;
  }
  OnWrongBiscuitEvent.Invoke();
  UpdateLife(-1);
  updateGaugePower(-kGaugePerBiscuit);
}

void MinigameRasaController::GoToPreviousScene() { SceneController::BackToPreviousSceneAsync(gameObject().scene().name()); }

rt::Routine MinigameRasaController::toggleBonusFlag(bool flag) {
  co_await rt::WaitSeconds(1);
  // Read after the wait, because several of these routines can be pending at once; only the one
  // that really changes the flag is traced.
  bool was = _isBonusActive.Value();
  _isBonusActive.SetValue(flag);
  if (flag != was) rt::Trace::Emit(flag ? "bonus_start" : "bonus_end");
  if (flag) OnBonusActiveEvent.Invoke();
}

void MinigameRasaController::UpdateGameState(MiniGameState state) {
  AnnounceState(state, OnGameStateIntroEvent, OnGameStatePlayEvent, OnGameStateEndEvent, sendScoreEvent,
                OnDangerTimeFinished);
}
