/*
 * Drives panels through a real engine stepped by hand, so that fades, moves and key presses
 * advance by known amounts of time. The fixture loads an empty scene, and its Make helper adds
 * panels whose four show and hide notifications go into one shared log. Tests then act through the
 * panel service or a panel itself, run the driver past the animation and read the log, the canvas
 * group or the position.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui_panels/Panels.h"

struct PanelsTest : ::testing::Test {
  std::vector<std::string> log;
  rt::Engine engine;
  // Declared after the engine because it is built from it.
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene = nullptr;
  PanelsTest() {
    engine.scenes().Register("S", [](rt::Scene&) {});
    engine.scenes().LoadScene("S");
    // The scene is looked up only after a step has let the load take place.
    driver.Step();
    scene = engine.scenes().GetSceneByName("S");
  }
  rt::UIPanel& Make(const std::string& category, const std::string& name) {
    // Created inactive so that category, name and listeners are in place before the panel is
    // activated at the end.
    auto& o = scene->CreateObject(name, nullptr, false);
    auto& p = o.AddComponent<rt::UIPanel>();
    p.category = category;
    p.name = name;
    p.onShowStarted.AddListener([this, name] { log.push_back(name + " show started"); });
    p.onShowFinished.AddListener([this, name] { log.push_back(name + " shown"); });
    p.onHideStarted.AddListener([this, name] { log.push_back(name + " hide started"); });
    p.onHideFinished.AddListener([this, name] { log.push_back(name + " hidden"); });
    o.SetActive(true);
    return p;
  }
  rt::PanelService& panels() { return rt::PanelService::Get(); }
};

TEST_F(PanelsTest, AnimatedShowAndHideNotifyStartAndFinish) {
  auto& login = Make("Form", "Login");
  auto* group = login.gameObject().GetComponent<rt::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // Activation alone leaves the panel transparent and not interactable; it has to be shown.
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->interactable);
  ASSERT_TRUE(panels().Show({"Form", "Login"}));
  // The finish is not reported until the driver has run the fade.
  EXPECT_EQ(log, (std::vector<std::string>{"Login show started"}));
  driver.RunFor(0.3);
  EXPECT_EQ(log.back(), "Login shown");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);
  log.clear();
  // Passing true skips the animation: both notifications arrive inside the call, with no driver
  // step.
  login.Hide(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Login hide started", "Login hidden"}));
  EXPECT_FALSE(panels().Show({"Form", "Missing"}));
}

TEST_F(PanelsTest, BackWalksTheHistoryOfShowHideSteps) {
  Make("Options", "Choice");
  auto& login = Make("Form", "Login");
  auto& menu = Make("Menu", "Main");
  panels().Show({"Options", "Choice"}, true);
  panels().ShowHide({{"Form", "Login"}}, {{"Options", "Choice"}}, true, true);
  panels().ShowHide({{"Menu", "Main"}}, {{"Form", "Login"}}, true, true);
  // The two ShowHide calls are recorded; the plain Show before them is not.
  EXPECT_EQ(panels().HistorySize(), 2u);
  auto peek = panels().PeekHistory();
  EXPECT_EQ(peek.show, (std::vector<rt::PanelKey>{{"Menu", "Main"}}));
  EXPECT_EQ(panels().HistorySize(), 2u) << "peeking leaves the entry";

  // The key is held for one step so the service sees the press, then released so it counts once.
  // The longer run lets the menu fade out and the login form fade in.
  rt::Input::Get().PressKey(rt::kBackKey);
  driver.Step();
  rt::Input::Get().ReleaseKey(rt::kBackKey);
  driver.RunFor(0.5);
  EXPECT_FALSE(menu.IsVisible());
  EXPECT_TRUE(login.IsVisible());
  EXPECT_EQ(panels().HistorySize(), 1u);

  panels().SetBackButtonEnabled(false);
  rt::Input::Get().PressKey(rt::kBackKey);
  driver.Step(2);
  EXPECT_EQ(panels().HistorySize(), 1u) << "its own back handling is off";
  // Calling Back directly still works with the key handling off. It takes the last entry, so the
  // next call finds nothing and returns false.
  EXPECT_TRUE(panels().Back());
  EXPECT_FALSE(panels().Back());
  EXPECT_TRUE(panels().PeekHistory().Empty());
}

TEST_F(PanelsTest, ButtonSoundsFollowTheMasterVolume) {
  std::vector<std::pair<std::string, float>> played;
  auto& sounds = rt::ButtonSoundPlayer::Get();
  sounds.play = [&](const std::string& s, float v) { played.push_back({s, v}); };
  sounds.masterVolume = 0.5f;
  sounds.Play("sfx_button");
  sounds.masterVolume = 0;
  sounds.Play("sfx_button");
  // At volume 0 the play callback is not called at all, so the first press is the sole entry.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_FLOAT_EQ(played[0].second, 0.5f);
}

TEST_F(PanelsTest, APanelWithAMoveDirectionComesFromThatSideAndGoesBackToIt) {
  auto& o = scene->CreateObject("Page", nullptr, false);
  auto& rect = o.AddComponent<rt::RectTransform>();
  // The resting place, set before activation; the move offsets below are measured from it.
  rect.anchoredPosition = {10, 20};
  auto& page = o.AddComponent<rt::UIPanel>();
  page.moveDirection = rt::UIPanel::MoveDirection::Right;
  page.moveDistance = 700;
  o.SetActive(true);
  page.Show();
  // 10 + 700, set as soon as Show is called and before any step.
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 710) << "starts off to the right";
  driver.RunFor(0.1);
  EXPECT_LT(rect.anchoredPosition.x, 710);
  EXPECT_GT(rect.anchoredPosition.x, 10);
  driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 20);

  // Changed while the panel is shown, so it leaves by another side than it came from: 10 - 700 =
  // -690.
  page.moveDirection = rt::UIPanel::MoveDirection::Left;
  page.Hide();
  driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, -690) << "leaves to the left";

  // Without a direction it only fades, at its place.
  page.moveDirection = rt::UIPanel::MoveDirection::None;
  // The panel was left at -690, so Show has to put it back at its resting place even though
  // nothing slides.
  page.Show();
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10);
  driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 10);
}
