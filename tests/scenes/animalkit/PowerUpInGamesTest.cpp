/*
 * Checks power-ups inside the animal mini-games, mostly from the event trace that a bot-played
 * game leaves behind. Stocks fills the save before play, PlayGame runs the scene to its end, and
 * First picks the events whose times and values are compared. The last test uses no bot: it steps
 * the engine itself and moves the controller through its states to see when the buttons react.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "GameRun.h"
#include "StoreTestSupport.h"
#include "economy/powerup/View_PowerUpButton.h"
#include "economy/powerup/View_PowerUpWindow.h"
#include "minigame/MiniGameAnimalController.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/bebek/BebekScene.h"
#include "scenes/gajah/GajahScene.h"
#include "scenes/ikan/IkanScene.h"
#include "scenes/kupukupu/KupuKupuScene.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

struct Game {
  void (*registerScene)(rt::SceneManager&);
  const char* scene;
  void (*attachBot)(rt::Engine&);
};
const Game kGames[] = {
    {scenes::RegisterKuraKuraScene, scenes::kKuraKuraScene, scenes::AttachKuraKuraBot},
    {scenes::RegisterBebekScene, scenes::kBebekScene, scenes::AttachBebekBot},
    {scenes::RegisterGajahScene, scenes::kGajahScene, scenes::AttachGajahBot},
    {scenes::RegisterIkanScene, scenes::kIkanScene, scenes::AttachIkanBot},
    {scenes::RegisterKupuKupuScene, scenes::kKupuKupuScene, scenes::AttachKupuKupuBot},
};

// The guest's power-up stocks as the device keeps them.
std::function<void(rt::Engine&)> Stocks(const store_test::ScratchDir& device, int score, int clear) {
  // device is held by reference and the stocks by value, so the scratch directory must outlive the
  // PlayGame call that runs this setup.
  return [&device, score, clear](rt::Engine& engine) {
    auto& save = engine.AddService<rt::SaveStore>(device.path());
    save.SetInt("0_TotalPowerUp_PowerUp_ExtraScore", score);
    save.SetInt("0_TotalPowerUp_PowerUp_RemoveObstacle", clear);
  };
}

// Answers the earliest matching event, or null if there is none. The pointer leads into g.events,
// so g must stay alive and unchanged while it is used. Events without a kind are read as having an
// empty one and do not match.
const nlohmann::json* First(const GameRun& g, const std::string& event, const std::string& kind) {
  for (auto& e : g.events)
    if (e["event"] == event && e.value("kind", "") == kind) return &e;
  return nullptr;
}

TEST(PowerUpInGames, EveryAnimalGamesBotSpendsThePowerUpsItHoldsAndTheyLastTenSeconds) {
  for (const Game& game : kGames) {
    SCOPED_TRACE(game.scene);
    // A fresh directory for each game, so that one game's spending cannot change the stock the
    // next one starts with.
    store_test::ScratchDir device;
    GameRun g = PlayGame(game.registerScene, game.scene, game.attachBot, 5, 3000, Stocks(device, 1, 1));
    ASSERT_TRUE(g.ended);
    // One of each kind was in stock, so two uses mean that both were spent and neither was spent
    // twice.
    EXPECT_EQ(g.Count("power_up"), 2);
    for (const char* kind : {"PowerUp_ExtraScore", "PowerUp_RemoveObstacle"}) {
      auto* used = First(g, "power_up", kind);
      auto* started = First(g, "power_up_started", kind);
      auto* expired = First(g, "power_up_expired", kind);
      ASSERT_TRUE(used && started && expired) << kind;
      EXPECT_EQ((*used)["stock"], 0);
      EXPECT_EQ((*started)["t"], (*used)["t"]);
      EXPECT_NEAR((*expired)["t"].get<double>() - (*started)["t"].get<double>(), 10.0, 0.05) << kind;
    }
    EXPECT_EQ((*First(g, "power_up_started", "PowerUp_ExtraScore"))["multiplier"], 2.0);
    // A second store opened on the same directory reads what was really written. The fallback of
    // -1 tells a missing key from a saved 0.
    rt::SaveStore after(device.path());
    EXPECT_EQ(after.GetInt("0_TotalPowerUp_PowerUp_ExtraScore", -1), 0) << "the spent stock is saved";
  }
}

TEST(PowerUpInGames, TheTurtlesGainsAreDoubledForTheTenSecondsOfTheScoreEffectOnly) {
  store_test::ScratchDir device;
  GameRun g = PlayGame(scenes::RegisterKuraKuraScene, scenes::kKuraKuraScene, scenes::AttachKuraKuraBot, 5, 400,
                       Stocks(device, 1, 0));
  ASSERT_TRUE(g.ended);
  const double from = (*First(g, "power_up_started", "PowerUp_ExtraScore"))["t"];
  const double to = (*First(g, "power_up_expired", "PowerUp_ExtraScore"))["t"];
  std::set<int> during, outside;
  int last = 0;
  for (auto& e : g.events) {
    if (e["event"] != "score") continue;
    // Score events carry the running total, so a gain is the difference from the total before: 150
    // after 100 is a gain of 50.
    const int value = e["value"], delta = value - last;
    last = value;
    if (delta == 0) continue;
    // Both bounds are strict, so a gain stamped exactly at the start or the end of the effect goes
    // into outside.
    const double t = e["t"];
    (t > from && t < to ? during : outside).insert(delta);
  }
  // A second alive is a point, a coin fifty.
  EXPECT_EQ(during.count(2), 1u);
  for (int d : during) EXPECT_TRUE(d == 2 || d == 100) << d;
  EXPECT_EQ(outside.count(1), 1u);
  for (int d : outside) EXPECT_TRUE(d == 1 || d == 50) << d;
}

TEST(PowerUpInGames, TheButtonsArePressableOnlyInPlay) {
  rt::Engine engine;
  rt::HeadlessDriver driver(engine);
  scenes::RegisterKuraKuraScene(engine.scenes());
  engine.scenes().LoadScene(scenes::kKuraKuraScene);
  driver.Step(2);
  auto* scene = engine.scenes().GetSceneByName(scenes::kKuraKuraScene);
  auto* window = scene->FindComponent<View_PowerUpWindow>();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Buttons().size(), 4u);
  auto* press = window->Buttons()[0]->thisPowerUpButton;
  auto* group = window->gameObject().GetComponent<rt::CanvasGroup>();
  EXPECT_FALSE(press->IsInteractable()) << "intro";
  scene->FindComponent<MiniGameAnimalController>()->StartPlay();
  // No step runs after StartPlay or EndGame, so the window has to follow the state change within
  // the call itself.
  EXPECT_TRUE(press->IsInteractable());
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  scene->FindComponent<MiniGameAnimalController>()->EndGame();
  EXPECT_FALSE(press->IsInteractable());
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

}  // namespace
