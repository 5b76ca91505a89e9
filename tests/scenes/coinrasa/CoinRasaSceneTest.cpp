/*
 * Follows a thrown biscuit from its button through the physics to the character's reaction, the
 * score, the lives and the end of the game. The fixture loads the seeded scene and records two
 * outputs, the collision events in collided and the final scores in sent. Tests that throw call
 * PressStart first, then WaitUntilIdle, and only then Button and Throw, because Button needs a
 * character to compare with. The last test leaves the fixture aside and compares two bot games
 * played with one seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "minigame/EventController.h"
#include "minigame/flavour/MinigameRasaController.h"
#include "minigame/flavour/View_BiscuitButton.h"
#include "minigame/flavour/View_BiscuitObject.h"
#include "minigame/flavour/View_MiniGameARAnimal.h"
#include "minigame/flavour/View_TargetObject.h"
#include "minigame/flavour/View_TargetSpawner.h"
#include "platform/animation/Animator.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Rigidbody3D.h"
#include "platform/camera/Camera.h"
#include "platform/lives/LivesCounter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui_panels/Panels.h"
#include "scenes/animalkit/AnimalKit.h"
#include "scenes/coinrasa/CoinRasaScene.h"

namespace {

// The real scene with its real 3D physics, played by hand: biscuits are thrown by clicking
// the buttons, and hit or miss as Bullet decides.
class CoinRasaSceneTest : public ::testing::Test {
 protected:
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene = nullptr;
  MinigameRasaController* game = nullptr;
  View_TargetSpawner* spawner = nullptr;
  View_MiniGameARAnimal* hud = nullptr;
  // One entry per collision event in order of arrival: the biscuit's kind first, the character's
  // second.
  std::vector<std::pair<ZUPType, ZUPType>> collided;
  std::vector<int> sent;

  void OnCollided(ZUPType biscuit, ZUPType target) { collided.emplace_back(biscuit, target); }

  void SetUp() override {
    // Seeded before the scene is loaded, so that the random choices made while it is built repeat
    // from run to run.
    engine.random().Seed(3);
    scenes::RegisterCoinRasaScene(engine.scenes());
    engine.scenes().LoadScene(scenes::kCoinRasaScene);
    driver.Step();
    scene = engine.scenes().GetSceneByName(scenes::kCoinRasaScene);
    ASSERT_NE(scene, nullptr);
    game = scene->FindComponent<MinigameRasaController>();
    spawner = scene->FindComponent<View_TargetSpawner>();
    hud = scene->FindComponent<View_MiniGameARAnimal>();
    ASSERT_TRUE(game && spawner && hud);
    game->sendScoreEvent.AddListener([this](int s) { sent.push_back(s); });
    // The event is reached through EventController and not through this engine, so the
    // subscription does not end with the scene. TearDown has to remove it, or a later collision
    // would call a destroyed fixture.
    EventController::OnBiscuitRasaCollidedEvent.Subscribe(this, &CoinRasaSceneTest::OnCollided);
  }
  void TearDown() override {
    EventController::OnBiscuitRasaCollidedEvent.Unsubscribe(this, &CoinRasaSceneTest::OnCollided);
  }

  // Start cannot be pressed during the intro, so this waits up to ten seconds of engine time for
  // the button. A failed ASSERT leaves only this helper; the test that called it goes on.
  void PressStart() {
    auto* start = scene->FindComponent<scenes::StartPlayButton>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return start->Button()->IsInteractable(); }, 10));
    start->Button()->Click();
    driver.Step();
    ASSERT_EQ(game->state(), MiniGameState::Play);
  }
  // Null while the spawner has no current target, which is why the waiting conditions test the
  // result before using it.
  View_TargetObject* Character() const {
    rt::GameObject* o = spawner->currentTarget.get();
    return o ? o->GetComponent<View_TargetObject>() : nullptr;
  }
  // Character() is asked again on each check, so a character that replaces the present one during
  // the wait counts too.
  void WaitUntilIdle() {
    ASSERT_TRUE(driver.RunUntil([&] { return Character() && Character()->isIdle; }, 5));
  }
  // With matching true this finds the button of the character's own kind, with false the first
  // button of another kind. A character must be present, so call it after WaitUntilIdle.
  View_BiscuitButton& Button(bool matching) {
    ZUPType wanted = Character()->TipeZup();
    for (View_BiscuitButton* b : hud->_biscuitButtonSpawned)
      if ((b->kind() == wanted) == matching) return *b;
    throw std::runtime_error("no such button");
  }
  // Throws from the button and answers the biscuit, as it left the button.
  View_BiscuitObject* Throw(View_BiscuitButton& button) {
    EXPECT_TRUE(button.Button()->Click());
    // Keeps the last active biscuit in scene order, which is the thrown one when no other is in
    // flight. No step runs after the click, so its position and velocity are still those of the
    // launch.
    View_BiscuitObject* newest = nullptr;
    for (auto& o : scene->objects())
      if (auto* b = o->GetComponent<View_BiscuitObject>(); b && o->activeInHierarchy()) newest = b;
    return newest;
  }
  std::string State(View_TargetObject& c) const {
    return c._targetAnimator->GetCurrentAnimatorStateInfo().name;
  }
};

TEST_F(CoinRasaSceneTest, WithoutACameraTheDrawnBackdropStandsBehindTheCharacter) {
  driver.Step();  // the components start
  auto* picture = scene->Find("Camera Picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetComponent<rt::RawImage>()->texture.name, "bg_rasa");
  ASSERT_NE(Character(), nullptr) << "a character stands there from the intro on";
  EXPECT_NE(spawner->currentTargetIndex, 0) << "the first placement never picks entry 0";
}

TEST_F(CoinRasaSceneTest, ABiscuitIsThrownFromUnderItsButtonAHundredUnitsInFrontOfTheCamera) {
  PressStart();
  WaitUntilIdle();
  View_BiscuitButton& button = Button(true);
  rt::Vec2 screen;
  ASSERT_TRUE(button.ScreenPosition(screen));
  EXPECT_LT(screen.y, 300) << "the row sits at the bottom of the screen";
  View_BiscuitObject* biscuit = Throw(button);
  ASSERT_NE(biscuit, nullptr);
  rt::Camera& camera = *rt::Camera::main();
  rt::Vec3 at = biscuit->transform().position();
  EXPECT_NEAR(at.z, 100, 1e-3) << "the camera looks along +z from the origin";
  // Projecting the launch point back to the screen must give the button's own position, which
  // shows that the biscuit starts on the line of sight through the button.
  rt::Vec3 back = camera.WorldToScreenPoint(at);
  EXPECT_NEAR(back.x, screen.x, 0.5);
  EXPECT_NEAR(back.y, screen.y, 0.5);
  // The impulse (0, 0.5, 1) x 300 over the biscuit's mass.
  rt::Vec3 v = biscuit->_rigidbody->velocity();
  float m = biscuit->_rigidbody->mass();
  // The expected speeds divide by the mass, so a zero must stop the test here. An impulse on a
  // body at rest gives impulse / mass: a mass of 2 would mean 75 upwards and 150 forwards.
  ASSERT_GT(m, 0);
  EXPECT_NEAR(v.x, 0, 1e-3);
  EXPECT_NEAR(v.y, 150 / m, 1e-2);
  EXPECT_NEAR(v.z, 300 / m, 1e-2);
}

TEST_F(CoinRasaSceneTest, ARightBiscuitIsEatenAndReturnedThenADifferentCharacterComes) {
  PressStart();
  WaitUntilIdle();
  View_TargetObject* first = Character();
  // Copied now, because by the end of the test another character has taken this one's place.
  const ZUPType kind = first->TipeZup();
  View_BiscuitObject* biscuit = Throw(Button(true));
  ASSERT_TRUE(driver.RunUntil([&] { return !collided.empty(); }, 3)) << "the biscuit flies into the character";
  ASSERT_EQ(collided.size(), 1u);
  EXPECT_EQ(collided[0], std::make_pair(kind, kind));
  EXPECT_EQ(State(*first), "EAT");
  EXPECT_FALSE(engine.pool().IsSpawned(biscuit->gameObject())) << "an eaten biscuit goes back to the pool";
  EXPECT_EQ(game->score(), 10);
  // A gap with no character must not end the wait, so the condition asks for one that is present
  // and is not the first.
  ASSERT_TRUE(driver.RunUntil([&] { return Character() && Character() != first; }, 3));
  EXPECT_NE(Character()->TipeZup(), kind);
  EXPECT_EQ(collided.size(), 1u) << "one hit, one event";
}

TEST_F(CoinRasaSceneTest, AWrongBiscuitHitsCostsALifeAndFallsAwayWithItsColliderOff) {
  PressStart();
  WaitUntilIdle();
  View_TargetObject* first = Character();
  View_BiscuitObject* biscuit = Throw(Button(false));
  const ZUPType thrown = biscuit->TipeZup();
  ASSERT_TRUE(driver.RunUntil([&] { return !collided.empty(); }, 3));
  EXPECT_EQ(collided[0], std::make_pair(thrown, first->TipeZup()));
  EXPECT_EQ(State(*first), "HIT");
  EXPECT_EQ(game->lives(), 2);
  EXPECT_TRUE(engine.pool().IsSpawned(biscuit->gameObject())) << "a biscuit that hit is not returned";
  // With its collider off the biscuit can fall past the character without a second event, as the
  // last check confirms.
  EXPECT_FALSE(biscuit->_collider->enabled());
  float y = biscuit->transform().position().y;
  driver.RunFor(1.5);
  EXPECT_LT(biscuit->transform().position().y, y - 20) << "it falls";
  EXPECT_EQ(collided.size(), 1u);
}

TEST_F(CoinRasaSceneTest, DuringTheBonusAnyBiscuitIsEatenAlsoByACharacterThatIsEating) {
  PressStart();
  WaitUntilIdle();
  // A full gauge is the way into the bonus; the wait below leaves it up to two seconds to begin.
  game->updateGaugePower(1);
  ASSERT_TRUE(driver.RunUntil([&] { return game->bonusActive(); }, 2));
  driver.Step();
  ASSERT_NE(Character(), nullptr);
  EXPECT_EQ(Character()->TipeZup(), ZUPType::FLAVOR_ASIN) << "the special character of the last scan";
  WaitUntilIdle();
  View_TargetObject* special = Character();
  Throw(*hud->_biscuitButtonSpawned[0]);
  // The gap puts the second biscuit behind the first, so that it arrives while the character is
  // still eating.
  driver.RunFor(0.2);
  Throw(*hud->_biscuitButtonSpawned[1]);
  ASSERT_TRUE(driver.RunUntil([&] { return collided.size() >= 2; }, 3));
  EXPECT_EQ(Character(), special) << "a flavour character stays during the bonus";
  EXPECT_FALSE(special->isIdle) << "the second biscuit came while the first was being eaten";
  EXPECT_EQ(State(*special), "EAT");
  // Two biscuits eaten at 10 each. With the lives still at 3, neither was counted as wrong.
  EXPECT_EQ(game->score(), 20);
  EXPECT_EQ(game->lives(), 3);
}

TEST_F(CoinRasaSceneTest, ThreeWrongBiscuitsEndTheGameAndTheScoreIsSentOnce) {
  PressStart();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    WaitUntilIdle();
    Throw(Button(false));
    // Taken after the click but before any step, so this round's hit is not yet in the count.
    std::size_t before = collided.size();
    ASSERT_TRUE(driver.RunUntil([&] { return collided.size() > before; }, 3));
  }
  EXPECT_EQ(game->state(), MiniGameState::End);
  driver.RunFor(2);
  // The two extra seconds give a second sending time to show up. One entry of 0 means sent once,
  // with nothing scored.
  EXPECT_EQ(sent, std::vector<int>{0});
  auto* result = scene->Find("MiniGame_Result");
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->GetComponent<rt::UIPanel>()->IsVisible());
  EXPECT_FALSE(hud->_biscuitButtonSpawned[0]->Button()->IsInteractable()) << "no throws after the end";
}

TEST_F(CoinRasaSceneTest, PlayingAgainWithNoEnergyShowsTheEnergyPopUpAndStays) {
  // ConsumeLife does the work in the condition: it takes one energy per call and answers false
  // when none is left.
  while (hud->_livesManager->ConsumeLife()) {
  }
  game->EndGame();
  driver.Step();
  // A reloaded scene would have the same name, so only the id can tell it from this one.
  const std::uint64_t id = scene->id();
  scene->Find("RetryButton")->GetComponent<rt::Button>()->Click();
  driver.RunFor(1);
  EXPECT_TRUE(hud->_popUpEnergyDrain->IsVisible());
  ASSERT_NE(engine.scenes().GetSceneByName(scenes::kCoinRasaScene), nullptr);
  EXPECT_EQ(engine.scenes().GetSceneByName(scenes::kCoinRasaScene)->id(), id) << "not reloaded";
}

TEST(CoinRasaBotGame, TheSameSeedGivesTheSameGameWhichEndsWithAPositiveScore) {
  GameRun first = PlayGame(scenes::RegisterCoinRasaScene, scenes::kCoinRasaScene, scenes::AttachCoinRasaBot, 7);
  GameRun second = PlayGame(scenes::RegisterCoinRasaScene, scenes::kCoinRasaScene, scenes::AttachCoinRasaBot, 7);
  ASSERT_TRUE(first.ended);
  // The whole trace is compared, so a difference at any point of the game shows even if the final
  // scores agree.
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_EQ(first.Count("final_score"), 1);
  EXPECT_GT(first.FinalScore(), 0);
  EXPECT_EQ(first.scoreText, std::to_string(first.FinalScore()));
  EXPECT_GT(first.Count("throw"), 10);
  EXPECT_GT(first.Count("eat"), first.Count("hit")) << "the bot mostly throws the right biscuit";
  EXPECT_GE(first.Count("bonus_start"), 1);
  EXPECT_GE(first.Count("target_placed"), 5);
}

}  // namespace
