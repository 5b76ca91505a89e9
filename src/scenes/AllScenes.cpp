#include "scenes/AllScenes.h"

#include <string_view>

#include "scenes/animalkit/AnimalBot.h"
#include "scenes/bebek/BebekScene.h"
#include "scenes/gajah/GajahScene.h"
#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/menu/LeaderboardScene.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/menu/SplashScene.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {
namespace {

struct SceneBot {
  std::string_view scene;
  void (*attach)(rt::Engine&);
};

// One row per game scene that a bot can play.
constexpr SceneBot kBots[] = {
    {kKuraKuraScene, AttachKuraKuraBot},
    {kBebekScene, AttachBebekBot},
    {kGajahScene, AttachGajahBot},
};

const SceneBot* BotOf(const std::string& scene) {
  for (const SceneBot& b : kBots)
    if (b.scene == scene) return &b;
  return nullptr;
}

}  // namespace

void RegisterAllScenes(rt::SceneManager& scenes) {
  // Real scenes first; the shell fills the remaining names with stand-ins.
  RegisterKuraKuraScene(scenes);
  RegisterBebekScene(scenes);
  RegisterScanScene(scenes);
  RegisterGajahScene(scenes);
  scenes.Register(kSplashScene, BuildSplashScene);
  scenes.Register(kLoginScene, BuildLoginScene);
  scenes.Register(kLeaderboardScene, BuildLeaderboardScene);
  RegisterShellScenes(scenes);
}

bool HasSceneBot(const std::string& scene) { return BotOf(scene) != nullptr; }

bool AttachSceneBot(rt::Engine& engine, const std::string& scene) {
  const SceneBot* bot = BotOf(scene);
  if (!bot || !engine.scenes().GetSceneByName(scene)) return false;
  bot->attach(engine);
  return true;
}

bool SceneGameOver(rt::Engine& engine, const std::string& scene) { return AnimalGameOver(engine, scene); }

}  // namespace scenes
