// A player for headless runs: it presses start after the intro, then waits for the character
// to stand ready, takes a moment as a person would, and taps the biscuit button that matches
// the character most of the time (now and then a wrong one). During the bonus, when every
// biscuit counts, it taps as fast as a person can.
#include "minigame/flavour/MinigameRasaController.h"
#include "minigame/flavour/View_BiscuitButton.h"
#include "minigame/flavour/View_MiniGameARAnimal.h"
#include "minigame/flavour/View_TargetObject.h"
#include "minigame/flavour/View_TargetSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Selectable.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/coinrasa/CoinRasaScene.h"

namespace scenes {
namespace {

class CoinRasaBot : public rt::Component {
 public:
  float rightChoice = 0.9f;                  // share of throws at the matching button
  float thinkMin = 0.3f, thinkMax = 0.8f;    // seconds between seeing the character ready and tapping
  float bonusTapSeconds = 0.35f;             // between taps during the bonus
  float flightSeconds = 1.2f;                // a thrown biscuit is left to land before the next

  void Update() override {
    rt::Scene& scene = gameObject().scene();
    auto* game = scene.FindComponent<MinigameRasaController>();
    if (!game) return;
    if (game->state() == MiniGameState::Intro) {
      if (auto* start = scene.FindComponent<StartPlayButton>())
        if (start->Button() && start->Button()->IsInteractable()) start->Button()->Click();
      return;
    }
    if (game->state() != MiniGameState::Play) return;
    const float now = float(rt::Engine::Get().time());
    if (now < nextTapAt_) return;
    auto* spawner = scene.FindComponent<View_TargetSpawner>();
    auto* hud = scene.FindComponent<View_MiniGameARAnimal>();
    rt::GameObject* shown = spawner ? spawner->currentTarget.get() : nullptr;
    auto* target = shown ? shown->GetComponent<View_TargetObject>() : nullptr;
    if (!target || !hud || hud->_biscuitButtonSpawned.empty()) return;
    auto& random = rt::Engine::Get().random();
    if (game->bonusActive()) {
      Tap(*hud, int(random.Range(0, int(hud->_biscuitButtonSpawned.size()))), now, bonusTapSeconds);
      return;
    }
    // A character that is new or reacting is watched until it stands ready.
    if (!target->isIdle) {
      readySince_ = -1;
      return;
    }
    if (shown != watched_.get()) {
      watched_ = shown;
      readySince_ = -1;
    }
    if (readySince_ < 0) {
      readySince_ = now;
      thinkFor_ = random.Range(thinkMin, thinkMax);
      return;
    }
    if (now - readySince_ < thinkFor_ || thrownAt_.get() == shown) return;
    Tap(*hud, Choose(*hud, target->TipeZup()), now, flightSeconds);
    thrownAt_ = shown;
  }

 private:
  int Choose(View_MiniGameARAnimal& hud, ZUPType wanted) {
    auto& random = rt::Engine::Get().random();
    const int n = int(hud._biscuitButtonSpawned.size());
    int match = -1;
    for (int i = 0; i < n; ++i)
      if (hud._biscuitButtonSpawned[std::size_t(i)] && hud._biscuitButtonSpawned[std::size_t(i)]->kind() == wanted) match = i;
    if (match >= 0 && (n == 1 || random.Value() < rightChoice)) return match;
    int other = random.Range(0, n);
    return other == match ? (other + 1) % n : other;
  }

  void Tap(View_MiniGameARAnimal& hud, int index, float now, float wait) {
    View_BiscuitButton* b = hud._biscuitButtonSpawned[std::size_t(index)];
    if (b && b->Button()) b->Button()->Click();
    nextTapAt_ = now + wait;
  }

  float nextTapAt_ = 0;
  float readySince_ = -1;
  float thinkFor_ = 0;
  rt::Ref<rt::GameObject> watched_;
  rt::Ref<rt::GameObject> thrownAt_;
};

}  // namespace

void AttachCoinRasaBot(rt::Engine& engine) {
  rt::Scene* scene = engine.scenes().GetSceneByName(kCoinRasaScene);
  if (scene) scene->CreateObject("Bot").AddComponent<CoinRasaBot>();
}

}  // namespace scenes
