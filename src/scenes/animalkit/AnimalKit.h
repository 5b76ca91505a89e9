#pragma once
// What every animal game's scene is built from: the designer-value readers, the templates'
// owner, the camera, the objects all the games place (coin, mascot coin, obstacle and its
// harmless replacement, life icon), and the game's screen: background, HUD, the intro with
// its start control, and the end of the game (energy, result panel, energy pop-up, score
// submission, scene sounds). A game's own builder adds its field and characters.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "minigame/View_Button.h"
#include "minigame/View_MiniGame.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/Pool.h"
#include "platform/runtime/Scene.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"
#include "shared/SharedTypes.h"

class Item_Collection;
class MiniGameAnimalController;
class MiniGame_AudioManager;
class MiniGame_SendScore;
class View_MiniGame;
class View_MiniGame_KuraKura;
class ChangeImageAndBlink;
class View_PowerUpWindow;
class intEvent;

namespace rt {
class Button;
class Camera;
class CircleCollider2D;
class LivesCounter;
class SpriteRenderer;
class Text;
class UIPanel;
}  // namespace rt

namespace scenes {

// Designer-value reader (Section and Vec2Of are in SceneData.h): a missing or malformed
// value gives the fallback.
rt::AnimationClip ClipOf(const nlohmann::json& node, const char* key, rt::AnimationClip fallback);

// A two-state machine: idle (looping) and a one-shot hit that returns to idle.
std::shared_ptr<rt::AnimatorController> HitMachine(const std::string& name, rt::AnimationClip idle,
                                                   rt::AnimationClip hit);

// A picture of `size` world units on the object.
rt::SpriteRenderer& AddSprite(rt::GameObject& o, const std::string& sprite, rt::Vec2 size, int sortingOrder = 0);

// A text label on the canvas at `at` (canvas pixels from the centre).
rt::Text& Label(rt::Scene& scene, const char* name, rt::Transform& parent, rt::Vec2 at, int size);

// A circle that reports overlaps without pushing (what the player's object passes through).
rt::CircleCollider2D& AddTriggerCircle(rt::GameObject& o, float radius);

// The start control: takes clicks once the intro has run for `startAfterSeconds`, then
// calls `startPlay` (the controller's StartPlay) once and hides its panel.
class StartPlayButton : public View_Button {
 public:
  std::function<void()> startPlay;
  rt::GameObject* panel = nullptr;
  float startAfterSeconds = 3.5f;

  void Start() override;
  void onButtonClicked() override;

 private:
  bool pressed_ = false;
};

// The mascot's collection record that every game's mascot-coin chance reads: the album's
// record of PEMO for this program run.
Item_Collection& PemoCollection();

// The game's portrait orthographic camera, tagged "MainCamera", from the "screen" section.
rt::Camera& AddGameCamera(rt::Scene& scene, const nlohmann::json& screen);

// The objects of the shared kinds, built from the sections "coin", "pemoCoin", "obstacle"
// and "obstacleSwap" (each may say "sprite", "radius" or "size", and "trigger": true for a
// game whose player passes through them rather than bouncing off).
struct SharedTemplates {
  rt::Prefab* coin = nullptr;          // tag "Coin", a Coin
  rt::Prefab* pemoCoin = nullptr;      // tag "Pemo", a CoinPemo
  rt::Prefab* obstacle = nullptr;      // tag "Enemy", an ObstacleObject
  rt::Prefab* obstacleSwap = nullptr;  // what an obstacle turns into, leaves by itself
};
SharedTemplates AddSharedTemplates(PrefabStore& store, const nlohmann::json& data);

// What every game's builder starts from: its designer values, the camera (from "screen"),
// the templates' owner and the shared templates.
struct AnimalSceneBase {
  nlohmann::json data;
  rt::Camera* camera = nullptr;
  PrefabStore* store = nullptr;
  SharedTemplates shared;
};
// `dataFile` is relative to assets/, e.g. "minigame/bebek.json".
AnimalSceneBase BeginAnimalScene(rt::Scene& scene, const std::string& dataFile);

// Sets the controller's shared scene values from the "controller" section (maxTime,
// startLife) and the mascot coin, after setting up the collection and power-up managers.
void SetUpAnimalController(MiniGameAnimalController& game, const nlohmann::json& data,
                           const SharedTemplates& templates);

// The HUD's widgets on `hud`, from the "hud" section: the timer with its low-time icon (the
// answer), the score and the row of life icons.
ChangeImageAndBlink& AddHudWidgets(rt::Scene& scene, PrefabStore& store, View_MiniGame& hud, const nlohmann::json& hudData);

// The HUD's attachment table: time, score, maximum of lives and lives of a controller (any
// with those four notifications) to the HUD's operations.
template <class Game>
void ShowOnHud(Game& game, View_MiniGame& hud);

// The intro panel on `canvas` with its start control ("StartButton"), from the "intro" section.
StartPlayButton& AddIntro(rt::Scene& scene, rt::Transform& canvas, const nlohmann::json& introData,
                          std::function<void()> startPlay);

// What the end of a game is made of: energy, the result panel with its three buttons, the
// energy pop-up over it, score submission and the scene's sounds. Nothing is wired to a
// controller yet.
struct EndOfGameParts {
  rt::LivesCounter* energy = nullptr;
  rt::UIPanel* result = nullptr;
  rt::Text* resultScore = nullptr;
  rt::Button* retry = nullptr;  // "RetryButton"
  rt::Button* board = nullptr;  // "LeaderboardButton"
  rt::Button* home = nullptr;   // "HomeButton"
  rt::UIPanel* energyDrain = nullptr;
  MiniGame_SendScore* sender = nullptr;
  MiniGame_AudioManager* sounds = nullptr;
  nlohmann::json cues;  // "soundCues"
  std::string Cue(const char* key, const char* fallback) const { return cues.value(key, std::string(fallback)); }
};
// `data` is the "endOfGame" section; scores go out under `gameID`.
EndOfGameParts AddEndOfGame(rt::Scene& scene, rt::Transform& canvas, const nlohmann::json& data, GameID gameID);
// Submits the final score fired by `sendScoreEvent` (traced as "score_submission").
void SubmitScoreOn(intEvent& sendScoreEvent, MiniGame_SendScore& sender);

// The game's screen, with every notification of the controller that it shows wired.
struct AnimalScreen {
  rt::Transform* canvas = nullptr;
  View_MiniGame_KuraKura* hud = nullptr;  // HUD and result panel
  StartPlayButton* start = nullptr;       // on the object "StartButton"
  ChangeImageAndBlink* timeWarning = nullptr;
  View_PowerUpWindow* powerUps = nullptr;  // on the object "PowerUpWindow"
};
// Builds the background ("background"), the HUD ("hud"), the intro ("intro"), the power-up
// buttons ("powerUps", pressable only in play) and the end of the game ("endOfGame"), scores
// sent under `gameID`.
AnimalScreen AddAnimalScreen(rt::Scene& scene, PrefabStore& store, MiniGameAnimalController& game,
                             const nlohmann::json& data, GameID gameID);

// The end of a game: energy, the result panel with its three actions ("RetryButton",
// "LeaderboardButton", "HomeButton"), the energy pop-up, score submission and the scene's
// sounds, wired to the controller. `data` is the "endOfGame" section.
void AddAnimalEndOfGame(rt::Scene& scene, MiniGameAnimalController& game, View_MiniGame_KuraKura& hud,
                        rt::Transform& canvas, const nlohmann::json& data, GameID gameID);

template <class Game>
void ShowOnHud(Game& game, View_MiniGame& hud) {
  game.OnTimeUpdated.AddListener([&hud](float t) { hud.UpdateTextTimerUI(t); });
  game.OnScoreUpdated.AddListener([&hud](std::int32_t s) { hud.UpdateTextScoreUI(s); });
  game.OnMaxLifeUpdated.AddListener([&hud](std::int32_t n) { hud.UpdateMaxLifeUI(n); });
  game.OnLifeUpdated.AddListener([&hud](std::int32_t n) { hud.UpdateLifeUI(n); });
}

}  // namespace scenes
