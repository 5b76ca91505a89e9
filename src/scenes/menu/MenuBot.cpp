#include "scenes/menu/MenuBot.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/menu/BotHands.h"
#include "scenes/menu/LeaderboardScene.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {
namespace {

constexpr float kPause = 0.35f;  // between two actions, as long as a panel takes to appear

class MenuBot : public rt::Component {
 public:
  MenuBotPlan plan;
  bool finished = false;
  std::string failure;

  void Update() override {
    if (finished || !failure.empty()) return;
    const float dt = rt::Engine::Get().deltaTime();
    // Answers take wall time however fast the frames run, so the bot gives up by the clock.
    if (std::chrono::steady_clock::now() - started_ > std::chrono::duration<double>(plan.giveUpSeconds))
      return Fail("the home scene was not reached in time");
    if (!hands_.Ready(dt, kPause)) return;
    auto& scenes = rt::Engine::Get().scenes();
    if (scenes.GetSceneByName(kLoadingScene)) return;  // a scene change is under way
    if (scenes.GetSceneByName(kScanScene) && scenes.LoadedScenes().size() == 1) {
      rt::Log::Info("Bot: reached the home scene");
      finished = true;
      return;
    }
    hands_.Look(scenes);
    // A person waits for a panel to finish appearing or going before pressing anything.
    if (hands_.PanelMoving()) return;
    if (scenes.GetSceneByName(kLeaderboardScene)) return Leaderboard(dt);
    // An open province list covers the form until a row is chosen.
    for (const rt::WidgetBox& w : hands_.widgets())
      if (auto* d = w.object->GetComponent<rt::Dropdown>(); d && d->IsExpanded()) {
        ChooseRow(*d);
        return;
      }
    if (Tap("AcceptButton") || Tap("RegisterCompleteFirst") || Tap("LoginFailedFirst")) return;
    if (Visible("RegisterFailedFirst")) return Fail("the registration was refused");
    if (Visible("RegisterName")) {
      if (Fill("RegisterName", "RegisterProvince")) return;
      auto* agree = Component<rt::Toggle>("Agreement");
      if (agree && !agree->isOn()) {
        Tap("Agreement");
        return;
      }
      if (Tap("RegisterButton")) return;
      return;
    }
    if (Visible("LoginName")) {
      if (Fill("LoginName", "LoginProvince")) return;
      if (++logins_ > 3) return Fail("the login did not succeed");
      // Return presses the form's main button, as a desktop player would.
      hands_.PressKey(rt::KeyCode::Return);
      hands_.Wait(kPause);
      return;
    }
    if (Tap(plan.player.empty() ? "OfflineButton" : "OnlineButton")) return;
    if (Tap(leaderboardSeen_ ? "PlayButton" : "LeaderboardButton")) return;
  }

 private:
  void Fail(std::string why) {
    failure = std::move(why);
    rt::Log::Warning("Bot: " + failure);
  }

  const rt::WidgetBox* Visible(const std::string& name) const { return hands_.Visible(name); }
  template <class T>
  T* Component(const std::string& name) const {
    return hands_.Component<T>(name);
  }
  bool Tap(const std::string& name) { return hands_.Tap(name); }

  // Types the player's name and chooses the province; false once both are in.
  bool Fill(const std::string& fieldName, const std::string& listName) {
    auto& in = rt::Input::Get();
    auto* field = Component<rt::InputField>(fieldName);
    if (field && field->text() != plan.player) {
      if (!field->isFocused()) return Tap(fieldName);
      in.PressEditKey(rt::EditKey::SelectAll);
      in.TypeText(plan.player);
      hands_.Wait(kPause);
      return true;
    }
    auto* list = Component<rt::Dropdown>(listName);
    if (!list) return false;
    if (list->captionText() == plan.province) return false;
    if (list->options.size() <= 1) {  // the province list has not arrived yet
      hands_.Wait(kPause);
      return true;
    }
    return Tap(listName);
  }

  bool ChooseRow(rt::Dropdown& list) {
    rt::ScrollRect* rows = list.list();
    if (!rows) return false;
    const std::string suffix = ": " + plan.province;
    for (const rt::WidgetBox& w : hands_.widgets()) {
      const std::string& n = w.object->name();
      if (n.size() < suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      if (w.object->transform().parent() != &rows->transform()) continue;
      const rt::WidgetBox* view = nullptr;
      for (const rt::WidgetBox& v : hands_.widgets())
        if (v.object == &rows->gameObject()) view = &v;
      if (!view) return false;
      // Scroll with the wheel until the row is wholly in view, then tap it.
      if (w.rect.y < view->rect.y) return Wheel(view->rect.center(), -2);
      if (w.rect.y + w.rect.height > view->rect.y + view->rect.height) return Wheel(view->rect.center(), 2);
      return hands_.TapAt(w.rect.center());
    }
    Fail("no province '" + plan.province + "' in the list");
    return true;
  }

  bool Wheel(rt::Vec2 at, float notches) {
    hands_.Wheel(at, notches);
    hands_.Wait(0.1f);
    return true;
  }

  bool ListShown(const char* name) const {
    auto* p = rt::PanelService::Get().Find({"Leaderboard", name});
    return p && p->state() == rt::UIPanel::State::Visible;
  }

  // Shows each list in turn, then leaves. Each step waits until the answers are in (the
  // spinner is gone): a refused list (no event running, a guest) changes nothing on screen.
  void Leaderboard(float dt) {
    boardTimer_ += dt;
    if (boardTimer_ < 1 || Visible("Busy")) return;
    switch (boardStep_) {
      case 0:
        if (Tap("TabTotal")) Next();
        break;
      case 1:
        if (Tap("TabEvent")) Next();
        break;
      case 2:
        if (ListShown("Event") ? Tap("CloseEventButton") : Tap("TabMonthly")) Next();
        break;
      case 3:
        if (Tap("ExitButton")) {
          leaderboardSeen_ = true;
          Next();
        }
        break;
      default: break;
    }
  }
  void Next() {
    ++boardStep_;
    boardTimer_ = 0;
  }

  BotHands hands_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  int logins_ = 0;
  bool leaderboardSeen_ = false;
  int boardStep_ = 0;
  float boardTimer_ = 0;
};

MenuBot* Find(rt::Engine& engine) {
  return engine.scenes().PersistentScene().FindComponent<MenuBot>();
}

}  // namespace

void AttachMenuBot(rt::Engine& engine, const MenuBotPlan& plan) {
  rt::Input::Get();
  auto& bot = engine.scenes().PersistentScene().CreateObject("MenuBot").AddComponent<MenuBot>();
  bot.plan = plan;
}

bool MenuBotFinished(rt::Engine& engine) {
  MenuBot* bot = Find(engine);
  return bot && bot->finished;
}

std::string MenuBotFailure(rt::Engine& engine) {
  MenuBot* bot = Find(engine);
  return bot ? bot->failure : std::string();
}

}  // namespace scenes
