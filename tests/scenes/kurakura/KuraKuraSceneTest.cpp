#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "minigame/View_MiniGame.h"
#include "minigame/animals/MiniGameController_KuraKura.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Selectable.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

struct Game {
  std::vector<std::string> trace;
  std::vector<nlohmann::json> events;
  bool ended = false;
  std::string scoreText, timerText;
  std::size_t lifeIcons = 0;

  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : events) n += e["event"] == name;
    return n;
  }
  const nlohmann::json* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if ((*it)["event"] == name) return &*it;
    return nullptr;
  }
};

// Plays the real scene at 1/60 s frames with the bot, or presses start and leaves the paddle.
Game Play(std::uint64_t seed, bool bot) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  Game g;
  {
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(seed);
    scenes::RegisterKuraKuraScene(engine.scenes());
    engine.scenes().LoadScene(scenes::kKuraKuraScene);
    driver.Step();
    rt::Scene* scene = engine.scenes().GetSceneByName(scenes::kKuraKuraScene);
    if (bot) {
      scenes::AttachKuraKuraBot(engine);
    } else {
      auto* start = scene->Find("StartButton")->GetComponent<rt::Button>();
      driver.RunUntil([&] { return start->IsInteractable(); }, 10);
      start->Click();
    }
    g.ended = driver.RunUntil([&] { return scenes::KuraKuraGameOver(engine); }, 300);
    auto* hud = scene->FindComponent<View_MiniGame>();
    g.scoreText = hud->_textScore->text;
    g.timerText = hud->_textTimer->text;
    g.lifeIcons = hud->_lifeGroup.size();
  }
  g.trace = rt::Trace::Lines();
  for (auto& l : g.trace) g.events.push_back(nlohmann::json::parse(l));
  rt::Trace::KeepInMemory(false);
  return g;
}

constexpr std::uint64_t kSeed = 1;

TEST(KuraKuraScene, ABotGameIsDeterministicAndEndsByTimeWithAPositiveScore) {
  Game first = Play(kSeed, true);
  Game second = Play(kSeed, true);
  ASSERT_TRUE(first.ended);
  EXPECT_EQ(first.trace, second.trace) << "same seed, same game";

  ASSERT_EQ(first.Count("final_score"), 1);
  int finalScore = (*first.Last("final_score"))["value"];
  EXPECT_GT(finalScore, 0);
  EXPECT_GT((*first.Last("lives"))["value"].get<int>(), 0) << "ended by time, not by lives";
  EXPECT_GE((*first.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_GT(first.Count("coin_collected"), 0);
  EXPECT_GT(first.Count("obstacle_placed"), 0);
  std::vector<std::string> states;
  for (auto& e : first.events)
    if (e["event"] == "state") states.push_back(e["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"Intro", "Play", "End"}));

  EXPECT_EQ(first.scoreText, std::to_string(finalScore)) << "the HUD shows the score";
  EXPECT_EQ(first.timerText, "0");
  EXPECT_EQ(first.lifeIcons, 3u);
}

TEST(KuraKuraScene, WithThePaddleLeftTheSameGameEndsByLives) {
  Game g = Play(kSeed, false);
  ASSERT_TRUE(g.ended);
  EXPECT_EQ((*g.Last("lives"))["value"].get<int>(), 0);
  EXPECT_EQ(g.Count("ball_lost") + g.Count("obstacle_hit"), 3);
  EXPECT_EQ(g.Count("final_score"), 1);
  EXPECT_LT((*g.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_EQ(g.scoreText, std::to_string((*g.Last("final_score"))["value"].get<int>()));
}

}  // namespace
