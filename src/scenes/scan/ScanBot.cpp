#include "scenes/scan/ScanBot.h"

#include "ar/scan/DataManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/menu/BotHands.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {
namespace {

constexpr float kPause = 0.4f;       // between two actions, as long as a panel takes to appear
constexpr float kIdleEnd = 6.0f;     // seconds with nothing left to see once the camera has ended

class ScanBot : public rt::Component {
 public:
  std::string ending;
  bool startedGame = false;

  void Update() override {
    if (!ending.empty() || startedGame) return;
    const float dt = rt::Engine::Get().deltaTime();
    if (!hands_.Ready(dt, kPause)) return;
    auto& scenes = rt::Engine::Get().scenes();
    if (playPressed_ && scenes.GetSceneByName(kLoadingScene)) {
      startedGame = true;
      return;
    }
    if (!scenes.GetSceneByName(kScanScene) || scenes.LoadedScenes().size() != 1) return;  // not on screen yet
    hands_.Look(scenes);
    if (hands_.PanelMoving()) return;
    Act(dt);
  }

 private:
  bool Open(const char* name) const { return hands_.Visible(name) != nullptr; }
  bool Tap(const std::string& name) {
    if (!hands_.Tap(name)) return false;
    rt::Trace::Emit("bot_tap", {{"widget", name}});
    return true;
  }
  void Stop(std::string why) {
    ending = std::move(why);
    rt::Log::Info("Bot: " + ending);
  }

  void Act(float dt) {
    if (Open("ScanScreen_EnergyDrain")) return Stop("no_energy");
    if (Open("ScanScreen_CollectPopUp")) return;  // it goes by itself
    if (Tap("CraftPopUpClose") || Tap("FormulaClose")) return;
    if (Open("ScanScreen_Album")) return Album();
    if (Open("ScanScreen_Recipes")) return Recipes();
    if (Open("ScanScreen_Tracked")) {
      idle_ = 0;
      const std::string id = DataManager::lastTrackedId;
      if (Tap("CollectButton")) return;
      // Collected now or earlier (on cooldown): either way the player's card.
      if (playCard_.empty() && id.rfind("ANIMAL_", 0) == 0) playCard_ = id;
      if (id != playCard_) return;
      if (!albumSeen_) {
        albumPages_ = 1;
        if (Tap("AlbumButton")) return;
      }
      if (!recipesSeen_) {
        recipePage_ = 1;
        if (Tap("RecipesButton")) return;
      }
      if (Tap("Play_Button")) playPressed_ = true;
      return;
    }
    // Nothing in view: once the camera has shown everything, the bot is done.
    auto* tracker = rt::ImageTargetService::Find();
    if (!tracker || tracker->feedState() != rt::FeedState::Running) {
      idle_ += dt;
      if (idle_ > kIdleEnd) Stop("scan_ended");
    }
  }

  // Every page in turn, then close.
  void Album() {
    if (albumPages_ < 3 && Tap("AlbumNext")) {
      ++albumPages_;
      return;
    }
    if (Tap("AlbumClose")) albumSeen_ = true;
  }

  // Looks at the first recipe's ingredients, crafts what can be crafted on this page, then
  // on the next page, then closes.
  void Recipes() {
    if (!formulaSeen_) {
      for (const rt::WidgetBox& w : hands_.widgets())
        if (w.object->name() == "FormulaButton" && w.alpha >= 0.99f) {
          hands_.TapAt(w.rect.center());
          rt::Trace::Emit("bot_tap", {{"widget", "FormulaButton"}});
          formulaSeen_ = true;
          return;
        }
    }
    for (const rt::WidgetBox& w : hands_.widgets()) {
      if (w.object->name() != "CraftButton") continue;
      auto* b = w.object->GetComponent<rt::Button>();
      if (!b || !b->IsInteractable() || w.alpha < 0.99f) continue;
      hands_.TapAt(w.rect.center());
      rt::Trace::Emit("bot_tap", {{"widget", "CraftButton"}});
      return;
    }
    if (recipePage_ == 1 && Tap("RecipeNext")) {
      recipePage_ = 2;
      return;
    }
    if (Tap("RecipesClose")) recipesSeen_ = true;
  }

  BotHands hands_;
  float idle_ = 0;
  std::string playCard_;
  int albumPages_ = 0, recipePage_ = 0;
  bool albumSeen_ = false, recipesSeen_ = false, formulaSeen_ = false, playPressed_ = false;
};

ScanBot* Find(rt::Engine& engine) { return engine.scenes().PersistentScene().FindComponent<ScanBot>(); }

}  // namespace

void AttachScanBot(rt::Engine& engine) {
  rt::Input::Get();
  if (!Find(engine)) engine.scenes().PersistentScene().CreateObject("ScanBot").AddComponent<ScanBot>();
}

std::string ScanBotEnding(rt::Engine& engine) {
  ScanBot* bot = Find(engine);
  return bot ? bot->ending : std::string();
}

bool ScanBotStartedGame(rt::Engine& engine) {
  ScanBot* bot = Find(engine);
  return bot && bot->startedGame;
}

}  // namespace scenes
