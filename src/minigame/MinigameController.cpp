#include "minigame/MinigameController.h"

void MinigameController::Awake() {
  // First subscriber of the time: it sees a value before any later subscriber clamps it.
  currentTime
      .Subscribe([this](float t) {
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
  currentLife.SetValue(ClampToRange(currentLife.Value() + addedValue, maxLife.Value()));
}

void MinigameController::UpdateMaxLife(int lifeCount) {
  if (maxLife.Value() >= 0) maxLife.SetValue(lifeCount);
}
