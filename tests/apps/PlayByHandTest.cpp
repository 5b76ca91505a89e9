// A person at the window: the turtle game in an SDL window (offscreen driver), driven by
// window events as a keyboard and a mouse send them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "minigame/animals/MiniGameController_KuraKura.h"
#include "platform/audio/AudioService.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/render/UiEvents.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/HeadlessDriver.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"
#include "scenes/AllScenes.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

namespace fs = std::filesystem;
using Kind = rt::WindowEvent::Kind;
using Key = rt::WindowEvent::Key;

// Plays the turtle game from its intro to play, to its end and to a retry, using posted key and
// pointer events. Each test starts with a new engine, window and scene; events queue on the
// display and take effect when the driver steps, so the step counts between them are part of each
// gesture. Outcomes are read from the controller's state and the paddle's position. As the
// environment is set before main runs, the window opens with that driver unless another was
// already chosen.
const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

class PlayByHand : public ::testing::Test {
 protected:
  // The folder and both stores come before the scenes, so that whatever a scene reads as it loads
  // is already there. The scene and its controller are looked up only after the first step.
  void SetUp() override {
    ASSERT_TRUE(kOffscreen);
    fs::create_directories(dir);
    engine.AddService<rt::SaveStore>(dir, [](std::string_view) {});
    engine.AddService<rt::SettingsStore>(dir, [](std::string_view) {});
    settings.vsync = false;
    std::string error;
    auto display = rt::OpenWindowDisplay(settings, error);
    ASSERT_TRUE(display) << error;
    screen = &rt::Screen::Install(engine, settings, std::move(display));
    rt::AudioService::Install(engine, true);
    scenes::RegisterAllScenes(engine.scenes());
    engine.scenes().LoadScene(scenes::kKuraKuraScene);
    driver.Step();
    scene = engine.scenes().GetSceneByName(scenes::kKuraKuraScene);
    ASSERT_TRUE(scene);
    game = scene->FindComponent<MiniGameController_KuraKura>();
    ASSERT_TRUE(game);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A logical point (from the bottom-left) where the 450x800 window shows it.
  rt::Vec2 InWindow(rt::Vec2 logical) const {
    // At 450x800 the scale is 0.625 with no bars, so logical (100, 300) becomes window (62.5,
    // 612.5), with y turned to count from the top.
    rt::Viewport v = rt::FitLetterbox(settings.windowWidth, settings.windowHeight, 720, 1280);
    return {float(v.x) + logical.x * v.scale, float(v.y) + (1280 - logical.y) * v.scale};
  }
  // Gives a logical point, which InWindow must convert before it is posted. A missing widget is
  // recorded as a failure without stopping the test.
  rt::Vec2 CentreOf(const char* name) {
    std::vector<rt::WidgetBox> boxes;
    rt::LayoutWidgets(engine.scenes(), 720, 1280, boxes);
    for (auto& b : boxes)
      if (b.object->name() == name) return b.rect.center();
    ADD_FAILURE() << "no widget " << name;
    return {};
  }
  // Only queues the event: callers step the driver themselves, which lets them choose how long a
  // key or button stays down.
  void Post(Kind kind, Key key = Key::Other, rt::Vec2 at = {}) {
    rt::WindowEvent e;
    e.kind = kind;
    e.key = key;
    e.position = at;
    screen->display().Post(e);
  }
  // In the scene's world units, not pixels. It reads through the scene pointer, so it holds only
  // while that scene is loaded.
  float PaddleX() { return scene->Find("Paddle")->transform().position().x; }

  // The process id keeps test processes running at once apart; tests within one process reuse the
  // path in turn, each removing it at its end.
  fs::path dir = fs::temp_directory_path() / ("glintmask-hand-" + std::to_string(getpid()));
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::RenderSettings settings;
  rt::Screen* screen = nullptr;
  // Neither this nor the controller pointer is owned here, and both belong to the scene first
  // loaded, not to one loaded by a retry.
  rt::Scene* scene = nullptr;
  MiniGameController_KuraKura* game = nullptr;
};

TEST_F(PlayByHand, AClickStartsTheGameKeysAndTheMouseSteerAndBackLeaves) {
  driver.RunFor(4);  // the start control takes clicks after the intro
  ASSERT_EQ(game->state(), MiniGameState::Intro);
  rt::Vec2 start = InWindow(CentreOf("StartButton"));
  Post(Kind::PointerDown, Key::Other, start);
  driver.Step();
  Post(Kind::PointerUp, Key::Other, start);
  driver.Step(2);
  ASSERT_EQ(game->state(), MiniGameState::Play);

  const float x0 = PaddleX();
  Post(Kind::KeyDown, Key::Right);
  driver.Step(20);
  Post(Kind::KeyUp, Key::Right);
  // The release must be consumed before the position is read, or the paddle could still be moving
  // when the next check begins.
  driver.Step();
  const float x1 = PaddleX();
  EXPECT_GT(x1, x0 + 1) << "the right arrow moves the paddle right";

  Post(Kind::PointerDown, Key::Other, InWindow({100, 300}));  // the field's left half
  driver.Step(20);
  Post(Kind::PointerUp, Key::Other, InWindow({100, 300}));
  driver.Step();
  const float x2 = PaddleX();
  EXPECT_LT(x2, x1 - 1) << "holding the mouse on the left half moves the paddle left";
  driver.Step(10);
  // Exact equality is meant: ten more steps without input must not let the paddle drift at all.
  EXPECT_EQ(PaddleX(), x2) << "and it stops when let go";

  Post(Kind::KeyDown, Key::Escape);
  driver.Step();
  EXPECT_TRUE(rt::UiEvents::Find()->BackKeyUnclaimed()) << "nothing on the game screen takes the back key";
}

TEST_F(PlayByHand, ReturnStartsTheGameFromTheKeyboard) {
  driver.RunFor(4);
  Post(Kind::KeyDown, Key::Return);
  driver.Step();
  Post(Kind::KeyUp, Key::Return);
  // Two steps after the release, as with the click, give the start time to reach the controller's
  // state.
  driver.Step(2);
  EXPECT_EQ(game->state(), MiniGameState::Play);
}

}  // namespace

namespace {

TEST_F(PlayByHand, TheResultPanelShowsAtTheEndAndItsRetryButtonTakesAClick) {
  driver.RunFor(4);
  Post(Kind::KeyDown, Key::Return);
  driver.Step();
  Post(Kind::KeyUp, Key::Return);
  driver.Step(2);
  ASSERT_EQ(game->state(), MiniGameState::Play);
  // The argument is a change, not a new total: with 3 lives left it would pass -3 and leave none.
  game->UpdateLife(-game->lives());  // the quickest way to the end
  driver.RunFor(2);                  // the panel's show animation
  ASSERT_EQ(game->state(), MiniGameState::End);

  // Looked up only after the animation, so the click lands where the button has come to rest.
  rt::Vec2 retry = InWindow(CentreOf("RetryButton"));
  Post(Kind::PointerDown, Key::Other, retry);
  driver.Step();
  Post(Kind::PointerUp, Key::Other, retry);
  // Read while the release is still only queued, because the steps that follow may replace the
  // scene and leave the old pointer dangling.
  const std::uint64_t played = scene->id();
  driver.Step(3);
  // Found again by name, and told apart by id rather than by address, since a new scene could be
  // given the old one's memory.
  auto* again = engine.scenes().GetSceneByName(scenes::kKuraKuraScene);
  ASSERT_TRUE(again);
  EXPECT_NE(again->id(), played) << "play again loads the game's scene anew";
  auto* fresh = again->FindComponent<MiniGameController_KuraKura>();
  ASSERT_TRUE(fresh);
  // The old controller was at End, so Intro shows that the new scene starts from the beginning.
  EXPECT_EQ(fresh->state(), MiniGameState::Intro);
}

}  // namespace
