/*
 * Checks the parts of the HUD one by one: the row of life icons, the timer text, the button base
 * class and the announcements of an animation state. The fixture wires a View_MiniGame by hand to
 * a text, a row and an icon template. The maximum decides how many icons the row holds, borrowed
 * from the engine's pool, and the lives left decide how many of them are lit from the left. The
 * button and the animator are tested on objects of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "minigame/AnimationBehavior.h"
#include "minigame/View_Button.h"
#include "minigame/View_MiniGame.h"
#include "platform/ui/Selectable.h"

namespace {

class HudTest : public ::testing::Test, public SceneFixture {
 protected:
  // Runs for each new copy, so every icon points at its own image while all share the two sprite
  // names.
  rt::Prefab lifeTemplate{"Life", [](rt::GameObject& o) {
                            auto& image = o.AddComponent<rt::Image>();
                            auto& life = o.AddComponent<View_Life>();
                            life.lifeImage = &image;
                            life.onImage = "life_on";
                            life.offImage = "life_off";
                          }};
  View_MiniGame* hud = nullptr;
  rt::Text* timer = nullptr;
  rt::Transform* row = nullptr;
  void SetUp() override {
    auto& o = Make("hud");
    timer = &scene->CreateObject("timer", &o.transform()).AddComponent<rt::Text>();
    hud = &o.AddComponent<View_MiniGame>();
    hud->_textTimer = timer;
    hud->lifeTemplate = &lifeTemplate;
    row = &scene->CreateObject("row", &o.transform()).transform();
    hud->_lifeUIGroup = row;
  }
  // What each icon shows, left to right, once the icons have started.
  std::vector<std::string> Icons() {
    driver.Step();
    std::vector<std::string> out;
    // An icon without a sprite gives an empty name, which fails the comparison instead of breaking
    // the test.
    for (auto* life : hud->_lifeGroup) out.push_back(life->lifeImage->sprite.value_or(rt::Sprite{}).name);
    return out;
  }
};

TEST_F(HudTest, TheLifeRowFollowsTheMaximumAndShowsTheLivesLeft) {
  hud->UpdateMaxLifeUI(3);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_off", "life_off", "life_off"})) << "new icons show lost lives";
  EXPECT_EQ(row->childCount(), 3u);
  hud->UpdateLifeUI(3);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_on", "life_on", "life_on"}));
  // Kept from before the row shrinks. The icon is returned to the pool and not destroyed, so it
  // can still be asked about afterwards.
  View_Life* rightmost = hud->_lifeGroup.back();
  hud->UpdateMaxLifeUI(2);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_on", "life_on"}));
  EXPECT_FALSE(engine.pool().IsSpawned(rightmost->gameObject())) << "the rightmost icon went back to the pool";
  // A negative maximum is ignored and the two icons stay.
  hud->UpdateMaxLifeUI(-1);
  EXPECT_EQ(hud->_lifeGroup.size(), 2u);
  hud->UpdateLifeUI(1);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_on", "life_off"}));
  hud->UpdateLifeUI(0);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_off", "life_off"}));
  // More lives than icons light the whole row and add none to it.
  hud->UpdateLifeUI(9);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_on", "life_on"}));
  // The row grows from two to four. The icon returned earlier was lit when it left, so it has to
  // be put back to the lost look when it is used again.
  hud->UpdateMaxLifeUI(4);
  EXPECT_EQ(Icons(), (std::vector<std::string>{"life_on", "life_on", "life_off", "life_off"}))
      << "a reused icon shows a lost life too";
}

TEST_F(HudTest, TheTimerShowsWholeSecondsTruncatedTowardZero) {
  // 9.99 must not round up to 10, and -0.5 must give "0", where rounding down would give -1.
  const std::pair<float, const char*> cases[] = {{9.99f, "9"}, {60.0f, "60"}, {0.4f, "0"}, {-0.5f, "0"}, {123.5f, "123"}};
  for (auto [t, shown] : cases) {
    hud->UpdateTextTimerUI(t);
    EXPECT_EQ(timer->text, shown) << t;
  }
}

struct CountingButton : View_Button {
  int clicks = 0;
  void onButtonClicked() override { ++clicks; }
};

TEST_F(HudTest, AViewButtonHearsItsOwnClicksWhileActiveAndOnlyOnce) {
  auto& o = Make("button");
  auto& button = o.AddComponent<rt::Button>();
  auto& view = o.AddComponent<CountingButton>();
  EXPECT_EQ(view.Button(), &button);
  // The first click counts, the second falls while the view is disabled, and the third counts once
  // after both the view and its object have been off and on, which makes two.
  button.onClick.Invoke();
  view.SetEnabled(false);
  button.onClick.Invoke();
  view.SetEnabled(true);
  o.SetActive(false);
  o.SetActive(true);
  button.onClick.Invoke();
  EXPECT_EQ(view.clicks, 2);
  // Each switching off has removed the listener that the matching switching on had added.
  EXPECT_EQ(button.onClick.ListenerCount(), 1u);
}

TEST_F(HudTest, AnimationBehaviorAnnouncesTheStartAndEndOfItsState) {
  auto machine = std::make_shared<rt::AnimatorController>();
  // Eat lasts half a second, does not loop and leads back to Idle, so running 0.6 seconds takes it
  // past its end.
  machine->states = {{"Idle", "", {"idle", 1, true}, 1, ""}, {"Eat", "", {"eat", 0.5f, false}, 1, "Idle"}};
  auto& o = Make("animal");
  auto& animator = o.AddComponent<rt::Animator>();
  auto eat = std::make_shared<AnimationBehavior>();
  eat->State = AnimalAnimationState::EAT;
  animator.AddBehaviour("Eat", eat);
  animator.SetController(machine);
  std::vector<std::string> seen;
  struct Listener {
    std::vector<std::string>* seen;
    void Started(AnimalAnimationState s) { seen->push_back("start " + std::to_string(int(s))); }
    void Finished(AnimalAnimationState s) { seen->push_back("finish " + std::to_string(int(s))); }
  } listener{&seen};
  eat->OnAnimationStartEvent.Subscribe(&listener, &Listener::Started);
  eat->OnAnimationFinishEvent.Subscribe(&listener, &Listener::Finished);
  animator.Play("Eat");
  driver.RunFor(0.6);
  // EAT has the number 3 in the enum.
  EXPECT_EQ(seen, (std::vector<std::string>{"start 3", "finish 3"}));
  eat->OnAnimationStartEvent.Unsubscribe(&listener, &Listener::Started);
  // Only the start listener has been removed. No time is run after this, so the end of the state,
  // which is still listened to, is not reached and the list stays at two.
  animator.Play("Eat");
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
