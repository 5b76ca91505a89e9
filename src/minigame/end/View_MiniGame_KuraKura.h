#pragma once
// The animal games' HUD with the result panel: result score, low-time blinking, and the three
// end-of-game actions (play again for one unit of energy, leaderboard, home).
#include <cstdint>

#include "minigame/View_MiniGame.h"

class ChangeImageAndBlink;
namespace rt {
class LivesCounter;
class UIPanel;
}  // namespace rt

class View_MiniGame_KuraKura : public View_MiniGame {
 public:
  rt::Text* resultScore = nullptr;
  ChangeImageAndBlink* _imageAndBlink = nullptr;
  rt::LivesCounter* _livesManager = nullptr;
  rt::UIPanel* _popUpEnergyDrain = nullptr;

  void UpdateTextScoreUI(std::int32_t newScore) override;
  void RestartGame();
  void ShowLeaderboard();
  void GoToHomeScene();
  void StartDanger();
  void StopDanger();
};
