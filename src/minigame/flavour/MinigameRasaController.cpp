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
  // Each subscription is told the current value at once: this is the start-up burst. A value
  // clamped and written back notifies again with the clamped value, which is the one shown.
  currentLife
      .Subscribe([this](std::int32_t life) {
        std::int32_t clamped = ClampToRange(life, maxLife.Value());
        if (clamped != life) {
          currentLife.SetValue(clamped);
          return;
        }
        updateLifeUI(life);
        rt::Trace::Emit("lives", {{"value", life}});
        if (life <= 0 && miniGameState.Value() == MiniGameState::Play) ChangeState(MiniGameState::End);
      })
      .AddTo(*this);
  currentTime
      .Subscribe([this](float t) {
        float ceiling = maxTime > 0 ? float(maxTime) : 0.0f;
        float clamped = t < 0 ? 0.0f : (t > ceiling ? ceiling : t);
        if (clamped != t) {
          currentTime.SetValue(clamped);
          return;
        }
        isDangerTime.SetValue(t <= 10);
        updateTimeUI(std::trunc(t));
      })
      .AddTo(*this);
  isDangerTime
      .Subscribe([this](bool danger) {
        if (danger)
          OnDangerTimeStarted.Invoke();
        else
          OnDangerTimeFinished.Invoke();
      })
      .AddTo(*this);
  currentScore
      .Subscribe([this](std::int32_t score) {
        updateScoreUI(score);
        rt::Trace::Emit("score", {{"value", score}});
      })
      .AddTo(*this);
  maxLife
      .Subscribe([this](std::int32_t max) {
        updateMaxLifeUI(max);
        if (previousMaxLife < max) UpdateLife(max);
        previousMaxLife = max;
      })
      .AddTo(*this);
  _gaugePower
      .Subscribe([this](float g) {
        float clamped = g < 0 ? 0.0f : (g > 1 ? 1.0f : g);
        if (clamped != g) {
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
  draining_ = true;
  updateGaugePower(-kGaugeDrainPerStep);
  draining_ = false;
}

void MinigameRasaController::StartPlay() {
  rt::Log::Debug("Start Play");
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
  bool was = _isBonusActive.Value();
  _isBonusActive.SetValue(flag);
  if (flag != was) rt::Trace::Emit(flag ? "bonus_start" : "bonus_end");
  if (flag) OnBonusActiveEvent.Invoke();
}

void MinigameRasaController::UpdateGameState(MiniGameState state) {
  rt::Trace::Emit("state", {{"state", ToString(state)}});
  switch (state) {
    case MiniGameState::Intro: OnGameStateIntroEvent.Invoke(); break;
    case MiniGameState::Play: OnGameStatePlayEvent.Invoke(); break;
    case MiniGameState::End:
      sendScoreEvent.Invoke(currentScore.Value());
      rt::Trace::Emit("final_score", {{"value", currentScore.Value()}});
      OnDangerTimeFinished.Invoke();
      OnGameStateEndEvent.Invoke();
      break;
  }
}
