#pragma once
// The flavour game's HUD and end panel: the base HUD (time, score, lives) with the bonus gauge
// bar, the row of biscuit buttons built from the biscuit kinds, the result score, and the
// end-of-game actions (play again for one unit of energy, leaderboard, home).
#include <cstdint>
#include <vector>

#include "minigame/View_MiniGame.h"
#include "minigame/flavour/ARAnimalData.h"
#include "platform/runtime/Pool.h"

class View_BiscuitButton;
namespace rt {
class LivesCounter;
class UIPanel;
}  // namespace rt

class View_MiniGameARAnimal : public View_MiniGame {
 public:
  rt::Image* _gaugeBar = nullptr;  // drawn filled from the left
  const rt::Prefab* biscuitButtonTemplate = nullptr;  // a View_BiscuitButton
  rt::Transform* biscuitParentTransform = nullptr;
  std::vector<ARAnimalBiscuitData> biscuitData;  // in button order
  std::vector<View_BiscuitButton*> _biscuitButtonSpawned;
  rt::Text* _resultScore = nullptr;
  rt::LivesCounter* _livesManager = nullptr;
  rt::UIPanel* _popUpEnergyDrain = nullptr;

  void Awake() override;
  void UpdateGaugeBarUI(float value);
  void UpdateTextScoreUI(std::int32_t newScore) override;
  void ToggleAllBiscuitButton(bool flag);
  void RestartGame();
  void ShowLeaderboard();
  void GoToHomeScene();
};
