#pragma once
// Plays a real animal game scene at fixed 1/60 s frames with its bot, or presses start and
// leaves the controls alone, and keeps the trace and what the HUD showed at the end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "minigame/View_MiniGame.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Selectable.h"
#include "scenes/animalkit/AnimalBot.h"

struct GameRun {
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
  // The final score, the lives last notified, and the game time of the end (-1 when missing).
  int FinalScore() const { return Last("final_score") ? (*Last("final_score"))["value"].get<int>() : -1; }
  int LastLives() const { return Last("lives") ? (*Last("lives"))["value"].get<int>() : -1; }
  double EndTime() const { return Last("final_score") ? (*Last("final_score"))["t"].get<double>() : -1; }
  std::vector<std::string> States() const {
    std::vector<std::string> states;
    for (auto& e : events)
      if (e["event"] == "state") states.push_back(e["state"]);
    return states;
  }
};

// `attachBot` null: the player presses start and then does nothing. Gives up after
// `maxSeconds` of game time. `prepare` runs on the new runtime before the scene is loaded
// (to give it a save store, for instance).
inline GameRun PlayGame(void (*registerScene)(rt::SceneManager&), const char* sceneName,
                        void (*attachBot)(rt::Engine&), std::uint64_t seed, double maxSeconds = 300,
                        const std::function<void(rt::Engine&)>& prepare = {}) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  GameRun g;
  {
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(seed);
    if (prepare) prepare(engine);
    registerScene(engine.scenes());
    engine.scenes().LoadScene(sceneName);
    driver.Step();
    rt::Scene* scene = engine.scenes().GetSceneByName(sceneName);
    if (attachBot) {
      attachBot(engine);
    } else {
      auto* start = scene->Find("StartButton")->GetComponent<rt::Button>();
      driver.RunUntil([&] { return start->IsInteractable(); }, 10);
      start->Click();
    }
    g.ended = driver.RunUntil([&] { return scenes::AnimalGameOver(engine, sceneName); }, maxSeconds);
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

// What every animal game's bot run shows: the same seed gives the same trace, the game ends by
// time (60 s of play or more) with lives left and a positive final score, its phases go Intro,
// Play, End, and the HUD ends on the final score, 0 seconds and a full row of life icons.
inline void ExpectBotGameEndsByTime(const GameRun& first, const GameRun& second, std::size_t lifeIcons = 3) {
  ASSERT_TRUE(first.ended);
  EXPECT_EQ(first.trace, second.trace) << "same seed, same game";
  ASSERT_EQ(first.Count("final_score"), 1);
  int finalScore = (*first.Last("final_score"))["value"];
  EXPECT_GT(finalScore, 0);
  EXPECT_GT((*first.Last("lives"))["value"].get<int>(), 0) << "ended by time, not by lives";
  EXPECT_GE((*first.Last("final_score"))["t"].get<double>(), 60.0);
  EXPECT_EQ(first.States(), (std::vector<std::string>{"Intro", "Play", "End"}));
  EXPECT_EQ(first.scoreText, std::to_string(finalScore)) << "the HUD shows the score";
  EXPECT_EQ(first.timerText, "0");
  EXPECT_EQ(first.lifeIcons, lifeIcons);
}
