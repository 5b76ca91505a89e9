/*
 * Drives scene changes through SceneController on a headless engine and checks which scenes come
 * and go, in what order and at what game time. The fixture records each load and unload, and a
 * listener notes the broadcast that ends a loading screen. A test first opens a start scene, then
 * asks for a change and advances the driver, since the changes take effect as the engine steps.
 * The tests cover changes behind the loading scene, immediate changes, going back, and buttons
 * that load scenes.
 */
#include <gtest/gtest.h>

#include "minigame/EventController.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/shell/ShellScenes.h"
#include "shell/LoadingScreen.h"
#include "shell/SceneController.h"

namespace {
// Counts the loading-complete broadcasts and keeps the game time of the latest; -1 means none has
// arrived yet.
struct LoadingListener {
  int count = 0;
  double at = -1;
  void OnComplete() {
    ++count;
    at = rt::Engine::Get().time();
  }
};
}  // namespace

// The real loading scene plus plain scenes "Game" and "Board"; records each scene event
// with its game time.
struct NavigationTest : ::testing::Test {
  // A load is stored as "+name" and an unload as "-name". Members are destroyed in reverse order,
  // so this list and the listener outlive the engine, whose callbacks point at them.
  std::vector<std::pair<std::string, double>> events;
  LoadingListener listener;
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};

  NavigationTest() {
    auto& sm = engine.scenes();
    scenes::RegisterShellScenes(sm);
    for (auto name : {"Game", "Board", "Home"}) sm.Register(name, [](rt::Scene& s) { s.CreateObject("root"); });
    sm.sceneLoaded.AddListener([this](const rt::SceneInfo& s) { events.push_back({"+" + s.name, engine.time()}); });
    sm.sceneUnloaded.AddListener([this](const rt::SceneInfo& s) { events.push_back({"-" + s.name, engine.time()}); });
    // This event is reached through the class, not through the engine, so it is not tied to the
    // fixture's lifetime. The destructor must unsubscribe, or a later broadcast would call a
    // destroyed listener.
    EventController::OnLoadingCompleteEvent.Subscribe(&listener, &LoadingListener::OnComplete);
  }
  ~NavigationTest() override { EventController::OnLoadingCompleteEvent.Unsubscribe(&listener, &LoadingListener::OnComplete); }

  // Loads the start scene, steps once so the load takes effect, and then drops the recorded
  // events, so a test sees only what its own change causes.
  void Open(const std::string& scene) {
    engine.scenes().LoadScene(scene);
    driver.Step();
    events.clear();
  }
  // Gives the time of the first matching event, or -1 if there is none. Check Names() before using
  // the difference of two times, as a missing event would still give a number.
  double TimeOf(const std::string& e) const {
    for (auto& [name, t] : events)
      if (name == e) return t;
    return -1;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.first);
    return out;
  }
  // Null while the loading scene is not loaded, so callers must check before using the view.
  View_Loading* LoadingView() {
    auto* s = engine.scenes().GetSceneByName("xx-Loading");
    return s ? s->FindComponent<View_Loading>() : nullptr;
  }
};

TEST_F(NavigationTest, AsyncChangeRunsBehindTheLoadingScreenWithItsTimings) {
  Open("Game");
  double t0 = engine.time();
  SceneController::GoToSceneAsync("Game", "Home");
  EXPECT_EQ(SceneController::TargetScene(), "Home");
  EXPECT_EQ(SceneController::PreviousSceneName(), "Game");
  ASSERT_TRUE(driver.RunUntil([&] { return listener.count > 0; }, 10));
  // The broadcast comes before the unloading of the loading scene is sure to be recorded; a few
  // more steps let that last event arrive.
  driver.Step(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"+xx-Loading", "-Game", "+Home", "-xx-Loading"}));
  double shown = TimeOf("+xx-Loading") - t0;
  double originGone = TimeOf("-Game");
  double targetIn = TimeOf("+Home");
  EXPECT_LT(shown, 0.1);
  // Expected course: the loading scene appears almost at once, the origin goes 2 s later, the
  // target comes in after that, and the broadcast follows 1 s after the target.
  EXPECT_NEAR(originGone - TimeOf("+xx-Loading"), 2.0, 0.05) << "2 s wait after the loading scene is loaded";
  EXPECT_GT(targetIn, originGone);
  EXPECT_NEAR(listener.at - targetIn, 1.0, 0.05) << "1 s fade-out, then the broadcast";
  EXPECT_EQ(listener.count, 1);
  EXPECT_TRUE(engine.scenes().IsLoaded("Home"));
  EXPECT_FALSE(engine.scenes().IsLoaded("xx-Loading"));
}

TEST_F(NavigationTest, KeptOriginStaysAndGoingBackOnlyUnloadsTheBoard) {
  Open("Game");
  // The third argument says whether the origin is unloaded; false keeps "Game" loaded under the
  // board.
  SceneController::GoToSceneAsync("Game", "Board", false);
  ASSERT_TRUE(driver.RunUntil([&] { return listener.count == 1; }, 10));
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
  EXPECT_TRUE(SceneController::isOldSceneToBeKeep());
  EXPECT_EQ(Names(), (std::vector<std::string>{"+xx-Loading", "+Board", "-xx-Loading"}));

  events.clear();
  // The kept scene becomes the target again. As it is still loaded, only the board has to go, and
  // there is no "+Game" event.
  SceneController::BackToPreviousSceneAsync("Board");
  EXPECT_EQ(SceneController::TargetScene(), "Game");
  ASSERT_TRUE(driver.RunUntil([&] { return listener.count == 2; }, 10));
  driver.Step(3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"+xx-Loading", "-Board", "-xx-Loading"}))
      << "the kept scene is not loaded again";
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
}

TEST_F(NavigationTest, TargetAlreadyLoadedIsNotLoadedAgain) {
  Open("Game");
  engine.scenes().LoadScene("Home", rt::LoadSceneMode::Additive);
  driver.Step();
  events.clear();
  // No "+Home" event will come, so the loading screen must accept a target that is already present
  // and close once the origin is gone.
  SceneController::GoToSceneAsync("Game", "Home", true);
  ASSERT_TRUE(driver.RunUntil([&] { return listener.count == 1; }, 10));
  EXPECT_EQ(Names(), (std::vector<std::string>{"+xx-Loading", "-Game", "-xx-Loading"}));
  ASSERT_EQ(engine.scenes().LoadedScenes().size(), 1u);
  EXPECT_EQ(engine.scenes().LoadedScenes()[0]->name(), "Home");
}

TEST_F(NavigationTest, KeepingTheOriginWhenTheTargetIsLoadedStillClosesTheScreen) {
  Open("Game");
  engine.scenes().LoadScene("Home", rt::LoadSceneMode::Additive);
  driver.Step();
  events.clear();
  // The hardest case for closing the screen: nothing is loaded and nothing is unloaded, so it
  // cannot wait for either event.
  SceneController::GoToSceneAsync("Game", "Home", false);
  ASSERT_TRUE(driver.RunUntil([&] { return listener.count == 1; }, 10));
  EXPECT_EQ(Names(), (std::vector<std::string>{"+xx-Loading", "-xx-Loading"}));
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
}

TEST_F(NavigationTest, WithoutALoadingSceneTheChangeGoesStraightThrough) {
  Open("Game");
  SceneController::RegisterLoadingScene("");
  double t0 = engine.time();
  SceneController::GoToSceneAsync("Game", "Home");
  driver.Step(10);
  // Without a loading screen the origin still goes before the target comes. No screen closes
  // either, so there is no broadcast to count.
  EXPECT_EQ(Names(), (std::vector<std::string>{"-Game", "+Home"}));
  EXPECT_LT(TimeOf("+Home") - t0, 0.2) << "no 2-second wait";
  EXPECT_EQ(listener.count, 0);
}

TEST_F(NavigationTest, LoadingScreenWaitsForBothConditions) {
  // The target finishes first; the origin is still loaded, so the screen must not close.
  Open("Game");
  engine.scenes().LoadScene("Home", rt::LoadSceneMode::Additive);
  engine.scenes().LoadScene("xx-Loading", rt::LoadSceneMode::Additive);
  driver.Step();
  // The names are set by hand, without asking for a change, so nothing unloads "Game" until the
  // test does so itself.
  SceneController::UpdatePreviouseScene("Game");
  SceneController::UpdateTargetScene("Home");
  driver.RunFor(1.5);  // fade-in done: the view listens now
  ASSERT_NE(LoadingView(), nullptr);
  // Loads a scene while the view is listening, and makes it the target. This meets one of the two
  // conditions; the other, that the origin is gone, is still open.
  engine.scenes().LoadScene("Board", rt::LoadSceneMode::Additive);
  SceneController::UpdateTargetScene("Board");
  driver.RunFor(2);
  EXPECT_FALSE(LoadingView()->IsClosing()) << "origin 'Game' is still loaded";
  EXPECT_EQ(listener.count, 0);
  engine.scenes().UnloadSceneAsync("Game");
  // 1.2 s leaves room for the 1 s fade-out that starts once the origin is unloaded.
  driver.RunFor(1.2);
  EXPECT_EQ(listener.count, 1);
}

// With no previous scene remembered, going back must not unload the current scene, or no scene
// would be left. The target name must stay empty too.
TEST_F(NavigationTest, BackOperationsDoNothingWithoutAPreviousScene) {
  Open("Game");
  SceneController::BackToPreviousScene("Game");
  SceneController::BackToPreviousSceneAsync("Game");
  driver.Step(5);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(SceneController::TargetScene().empty());
}

TEST_F(NavigationTest, ImmediateChangeReplacesEverythingIncludingALoadingScreen) {
  Open("Game");
  engine.scenes().LoadScene("xx-Loading", rt::LoadSceneMode::Additive);
  driver.Step();
  // The immediate form leaves just the target loaded, so the additive loading scene goes as well.
  // The origin's name is still remembered, which is what lets the later step back find "Game".
  SceneController::GoToScene("Game", "Home");
  driver.Step();
  auto loaded = engine.scenes().LoadedScenes();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0]->name(), "Home");
  EXPECT_EQ(SceneController::PreviousSceneName(), "Game");
  // The shared step runner survived the change (it was created by an earlier test or not at all).
  SceneController::BackToPreviousScene("Home");
  driver.Step();
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
}

TEST_F(NavigationTest, SceneButtonsLoadTheirScenes) {
  Open("Game");
  auto* s = engine.scenes().GetSceneByName("Game");
  // The object is created inactive so that sceneName can be set before the component starts;
  // activating it is what triggers the load.
  auto& add = s->CreateObject("adder", nullptr, false).AddComponent<UISceneLoader>();
  add.sceneName = "Board";
  add.gameObject().SetActive(true);  // loads when created
  driver.Step();
  EXPECT_TRUE(engine.scenes().IsLoaded("Board"));
  EXPECT_TRUE(engine.scenes().IsLoaded("Game"));
  auto& go = engine.scenes().GetSceneByName("Board")->CreateObject("goto").AddComponent<GotoSceneButtonController>();
  go.GotoSceneName = "Home";
  go.OnButtonPressed();
  driver.Step();
  // The first button added its scene beside "Game", while this one replaces both with "Home".
  EXPECT_EQ(engine.scenes().LoadedScenes().size(), 1u);
  EXPECT_TRUE(SceneController::TargetScene().empty()) << "the button leaves the remembered names alone";
}
