/*
 * Registers the game's scenes with the scene manager and attaches the helpers that play or steer
 * them. Two constant tables pair scene names with attach functions, and one shared search reads
 * them, so the Has queries and the Attach calls agree on which scenes are supported. Attaching
 * also needs the scene to be loaded already.
 */
#include "scenes/AllScenes.h"

#include <string_view>

#include "scenes/animalkit/AnimalBot.h"
#include "scenes/bebek/BebekScene.h"
#include "scenes/coinrasa/CoinRasaScene.h"
#include "scenes/gajah/GajahScene.h"
#include "scenes/ikan/IkanScene.h"
#include "scenes/kupukupu/KupuKupuScene.h"
#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/menu/LeaderboardScene.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/menu/SplashScene.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {
namespace {

// Pairs a scene's name with the function that attaches a helper to it; the head steering table
// uses the same type.
struct SceneBot {
  std::string_view scene;
  void (*attach)(rt::Engine&);
};

// One row per game scene that a bot can play.
constexpr SceneBot kBots[] = {
    {kKuraKuraScene, AttachKuraKuraBot},
    {kIkanScene, AttachIkanBot},
    {kKupuKupuScene, AttachKupuKupuBot},
    {kBebekScene, AttachBebekBot},
    {kGajahScene, AttachGajahBot},
    {kCoinRasaScene, AttachCoinRasaBot},
};

// One row per game scene that the player's head can steer.
constexpr SceneBot kHeadSteered[] = {
    {kKuraKuraScene, AttachKuraKuraHeadSteering},
    {kKupuKupuScene, AttachKupuKupuHeadSteering},
};

// N is deduced from the table, so one search serves tables of different lengths. The result points
// into the table itself, and is null for a name without a row.
template <std::size_t N>
const SceneBot* RowOf(const SceneBot (&table)[N], const std::string& scene) {
  for (const SceneBot& b : table)
    if (b.scene == scene) return &b;
  return nullptr;
}

const SceneBot* BotOf(const std::string& scene) { return RowOf(kBots, scene); }

}  // namespace

void RegisterAllScenes(rt::SceneManager& scenes) {
  // Real scenes first; the shell fills the remaining names with stand-ins.
  RegisterKuraKuraScene(scenes);
  RegisterIkanScene(scenes);
  RegisterKupuKupuScene(scenes);
  RegisterBebekScene(scenes);
  RegisterScanScene(scenes);
  RegisterGajahScene(scenes);
  RegisterCoinRasaScene(scenes);
  scenes.Register(kSplashScene, BuildSplashScene);
  scenes.Register(kLoginScene, BuildLoginScene);
  scenes.Register(kLeaderboardScene, BuildLeaderboardScene);
  RegisterShellScenes(scenes);
}

bool HasSceneBot(const std::string& scene) { return BotOf(scene) != nullptr; }

// Gives false and attaches nothing when the scene has no bot or is not loaded.
bool AttachSceneBot(rt::Engine& engine, const std::string& scene, bool steers) {
  const SceneBot* bot = BotOf(scene);
  rt::Scene* loaded = engine.scenes().GetSceneByName(scene);
  if (!bot || !loaded) return false;
  bot->attach(engine);
  // The lookup comes after attach so that an AnimalBot added by it is found; a scene without one
  // keeps its bot and still counts as a success.
  if (auto* b = loaded->FindComponent<AnimalBot>()) b->steers = steers;
  return true;
}

bool HasHeadSteering(const std::string& scene) { return RowOf(kHeadSteered, scene) != nullptr; }

std::string HeadSteeredScenes() {
  std::string list;
  // The separator is empty for the first row, so two rows A and B give "A, B" with no leading
  // comma.
  for (const SceneBot& row : kHeadSteered) list += (list.empty() ? "" : ", ") + std::string(row.scene);
  return list;
}

// Needs both a table row and a loaded scene; otherwise nothing is attached and the result is
// false.
bool AttachHeadSteering(rt::Engine& engine, const std::string& scene) {
  const SceneBot* row = RowOf(kHeadSteered, scene);
  if (!row || !engine.scenes().GetSceneByName(scene)) return false;
  row->attach(engine);
  return true;
}

bool SceneGameOver(rt::Engine& engine, const std::string& scene) { return AnimalGameOver(engine, scene); }

}  // namespace scenes
