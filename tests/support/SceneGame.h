#pragma once
// Plays one whole game of a real game scene at fixed 1/60 s frames and keeps what it left
// behind: the trace, and what the HUD showed at the end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "minigame/View_MiniGame.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "scenes/animalkit/AnimalBot.h"

struct SceneGame {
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
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e["event"] == "state") out.push_back(e["state"]);
    return out;
  }
  int FinalScore() const { return Last("final_score") ? (*Last("final_score"))["value"].get<int>() : -1; }
  int LastLives() const { return Last("lives") ? (*Last("lives"))["value"].get<int>() : -1; }
  double EndTime() const { return Last("final_score") ? (*Last("final_score"))["t"].get<double>() : -1; }
};

struct SceneGameSetup {
  std::string scene;
  std::function<void(rt::SceneManager&)> registerScene;
  std::function<void(rt::Engine&)> attachBot;  // none: press start and leave the controls
  // Called once the scene is loaded, before play; may look at or change the scene.
  std::function<void(rt::Engine&, rt::Scene&)> prepare;
};

// Plays until the game reaches its result or `maxSeconds` of game time pass.
inline SceneGame PlaySceneGame(const SceneGameSetup& setup, std::uint64_t seed, double maxSeconds = 3000) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  SceneGame g;
  {
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(seed);
    setup.registerScene(engine.scenes());
    engine.scenes().LoadScene(setup.scene);
    driver.Step();
    rt::Scene* scene = engine.scenes().GetSceneByName(setup.scene);
    if (setup.prepare) setup.prepare(engine, *scene);
    if (setup.attachBot) {
      setup.attachBot(engine);
    } else {
      auto* start = scene->Find("StartButton")->GetComponent<rt::Button>();
      driver.RunUntil([&] { return start->IsInteractable(); }, 10);
      start->Click();
    }
    g.ended = driver.RunUntil([&] { return scenes::AnimalGameOver(engine, setup.scene); }, maxSeconds);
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
