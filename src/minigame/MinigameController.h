#pragma once
// The state of one minigame: phase, seconds left, score, lives and their maximum, and the
// low-time flag, held as reactive properties. Ends the game when the time runs out in play.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"
#include "shared/SharedTypes.h"

class MinigameController : public rt::Component {
 public:
  // Read-only views.
  rx::Observable<MiniGameState> GameState() const { return miniGameState.AsObservable(); }
  rx::Observable<float> CurrentTime() const { return currentTime.AsObservable(); }
  rx::Observable<std::int32_t> CurrentScore() const { return currentScore.AsObservable(); }
  rx::Observable<std::int32_t> MaxLife() const { return maxLife.AsObservable(); }
  rx::Observable<std::int32_t> CurrentLife() const { return currentLife.AsObservable(); }
  rx::BoolReactiveProperty& IsDangerTime() { return isDangerTime; }

  // Current values, for readers that do not subscribe.
  MiniGameState state() const { return miniGameState.Value(); }
  float timeLeft() const { return currentTime.Value(); }
  std::int32_t score() const { return currentScore.Value(); }
  std::int32_t lives() const { return currentLife.Value(); }
  std::int32_t lifeSlots() const { return maxLife.Value(); }

  virtual void Init();
  virtual void Intro();
  virtual void EndGame();
  virtual void ChangeState(MiniGameState state);
  void UpdateTimer(float value);
  virtual void UpdateScore(int addedScore);
  virtual void SetLife(int targetLife);
  virtual void UpdateLife(int addedValue);
  virtual void UpdateMaxLife(int lifeCount);

  void Awake() override;

 protected:
  // lo..hi with hi never below lo, so a negative maximum cannot make two clamps fight.
  static int ClampToRange(int v, int hi) { return v > hi ? (hi < 0 ? 0 : hi) : (v < 0 ? 0 : v); }

  // Start-up subscriptions the game controllers share, for the life of the controller. Each
  // is told the current value at once; a value clamped and written back notifies again with
  // the clamped value, which is the one shown.
  // Lives: clamped to 0..maximum, shown, traced ("lives"); none left in play ends the game.
  void ShowLives(rt::Notification<std::int32_t>& onLifeUpdated);
  // Time: clamped to 0..maxTime (the controller's own field, read at each change), the
  // low-time flag set at 10 seconds or less, shown in whole seconds (truncated toward zero).
  void ShowTime(rt::Notification<float>& onTimeUpdated, const std::int32_t& maxTime);
  void ShowDangerTime(rt::Notification<>& onStarted, rt::Notification<>& onFinished);
  // Score: shown and traced ("score").
  void ShowScore(rt::Notification<std::int32_t>& onScoreUpdated);
  // The phase's own notification (traced as "state"); End sends the final score first (traced
  // as "final_score") and ends the low-time warning.
  void AnnounceState(MiniGameState state, rt::Notification<>& onIntro, rt::Notification<>& onPlay,
                     rt::Notification<>& onEnd, rt::Notification<std::int32_t>& sendScore,
                     rt::Notification<>& onDangerFinished);

  rx::ReactiveProperty<MiniGameState> miniGameState{MiniGameState::Intro};
  rx::FloatReactiveProperty currentTime{0.0f};
  rx::IntReactiveProperty currentScore{0};
  rx::IntReactiveProperty maxLife{0};
  rx::IntReactiveProperty currentLife{0};
  rx::BoolReactiveProperty isDangerTime{false};
};
