/*
 * Keeps the phase, time, score and lives of a minigame in reactive properties and lets
 * subscriptions on them drive the game. The setters write values; the subscriptions made by the
 * Show methods publish them, and those for time and lives also clamp. Running out of either during
 * Play moves the phase to End. Awake's time subscription must come before the one in ShowTime, so
 * the Show methods belong in a later start-up step.
 */
#include "minigame/MinigameController.h"

#include <cmath>

#include "platform/runtime/Trace.h"

void MinigameController::Awake() {
  // First subscriber of the time: it sees a value before any later subscriber clamps it.
  currentTime
      .Subscribe([this](float t) {
        // The phase check keeps the initial time of 0, reported on subscribing while the phase is
        // still Intro, from ending the game.
        if (t <= 0 && miniGameState.Value() == MiniGameState::Play) ChangeState(MiniGameState::End);
      })
      .AddTo(*this);
}

void MinigameController::Init() { UpdateScore(0); }
void MinigameController::Intro() { ChangeState(MiniGameState::Intro); }
void MinigameController::EndGame() { ChangeState(MiniGameState::End); }
void MinigameController::ChangeState(MiniGameState state) { miniGameState.SetValue(state); }
void MinigameController::UpdateTimer(float value) { currentTime.SetValue(value); }
void MinigameController::UpdateScore(int addedScore) { currentScore.SetValue(currentScore.Value() + addedScore); }

void MinigameController::SetLife(int targetLife) { currentLife.SetValue(ClampToRange(targetLife, maxLife.Value())); }

void MinigameController::UpdateLife(int addedValue) {
  if (miniGameState.Value() != MiniGameState::Play) return;
  // With 2 of 3 lives, adding 5 gives 3 and adding -4 gives 0, which the ShowLives subscription
  // turns into the end of the game.
  currentLife.SetValue(ClampToRange(currentLife.Value() + addedValue, maxLife.Value()));
}

void MinigameController::UpdateMaxLife(int lifeCount) {
  // A negative maximum locks itself in: once one is stored, this test refuses every later change.
  if (maxLife.Value() >= 0) maxLife.SetValue(lifeCount);
}

void MinigameController::ShowLives(rt::Notification<std::int32_t>& onLifeUpdated) {
  currentLife
      .Subscribe([this, &onLifeUpdated](std::int32_t life) {
        std::int32_t clamped = ClampToRange(life, maxLife.Value());
        if (clamped != life) {
          currentLife.SetValue(clamped);
          return;
        }
        onLifeUpdated.Invoke(life);
        rt::Trace::Emit("lives", {{"value", life}});
        // Comes after the notification, so listeners see zero lives before they hear of the end.
        if (life <= 0 && miniGameState.Value() == MiniGameState::Play) ChangeState(MiniGameState::End);
      })
      .AddTo(*this);
}

// Both arguments are captured by reference and used at later changes, so they must live as long as
// the subscription; a temporary maxTime would dangle.
void MinigameController::ShowTime(rt::Notification<float>& onTimeUpdated, const std::int32_t& maxTime) {
  currentTime
      .Subscribe([this, &onTimeUpdated, &maxTime](float t) {
        // With a maxTime of 60 and 55 seconds left, a bonus of 10 is cut from 65 to 60. A maxTime
        // of 0 or less holds the time at 0.
        float ceiling = maxTime > 0 ? float(maxTime) : 0.0f;
        float clamped = t < 0 ? 0.0f : (t > ceiling ? ceiling : t);
        if (clamped != t) {
          currentTime.SetValue(clamped);
          return;
        }
        // The flag uses the exact time and the display the truncated one: at 10.4 seconds the
        // display already says 10 while the warning is still off.
        isDangerTime.SetValue(t <= 10);
        onTimeUpdated.Invoke(std::trunc(t));
      })
      .AddTo(*this);
}

void MinigameController::ShowDangerTime(rt::Notification<>& onStarted, rt::Notification<>& onFinished) {
  // Subscribing reports the present flag as well, so one of the two notifications fires at once.
  isDangerTime
      .Subscribe([&onStarted, &onFinished](bool danger) {
        if (danger)
          onStarted.Invoke();
        else
          onFinished.Invoke();
      })
      .AddTo(*this);
}

void MinigameController::ShowScore(rt::Notification<std::int32_t>& onScoreUpdated) {
  currentScore
      .Subscribe([&onScoreUpdated](std::int32_t score) {
        onScoreUpdated.Invoke(score);
        rt::Trace::Emit("score", {{"value", score}});
      })
      .AddTo(*this);
}

void MinigameController::AnnounceState(MiniGameState state, rt::Notification<>& onIntro, rt::Notification<>& onPlay,
                                       rt::Notification<>& onEnd, rt::Notification<std::int32_t>& sendScore,
                                       rt::Notification<>& onDangerFinished) {
  rt::Trace::Emit("state", {{"state", ToString(state)}});
  switch (state) {
    case MiniGameState::Intro: onIntro.Invoke(); break;
    case MiniGameState::Play: onPlay.Invoke(); break;
    case MiniGameState::End:
      // Sent before onEnd, so that whatever reacts to the end can already have the final score.
      sendScore.Invoke(currentScore.Value());
      rt::Trace::Emit("final_score", {{"value", currentScore.Value()}});
      // Invoked directly and without changing isDangerTime: when the time has run out the flag
      // stays true and would not report the end of the warning by itself.
      onDangerFinished.Invoke();
      onEnd.Invoke();
      break;
  }
}
