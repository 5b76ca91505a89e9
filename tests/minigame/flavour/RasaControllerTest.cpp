/*
 * Runs the rules of the flavour game without its display. Collisions go in over the
 * EventController bus, time goes in through the driver, and the listeners that Start attaches
 * record what a display would be told. The tests compare those records with the controller's own
 * state, from the intro through play and bonus to the end. The bus is static and holds a pointer
 * to the test object, so TearDown empties it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "minigame/EventController.h"
#include "minigame/flavour/MinigameRasaController.h"

namespace {

// The controller alone, with the HUD's view of it recorded: what each notification last said
// and how often the bonus notifications fired.
class RasaControllerTest : public ::testing::Test, public SceneFixture {
 protected:
  MinigameRasaController* game = nullptr;
  // The shown values begin at -1, which no check expects, so a notification that never came is
  // noticed.
  float shownTime = -1, shownGauge = -1;
  int shownScore = -1, shownLives = -1, shownMax = -1;
  int bonusActive = 0, bonusEnd = 0, correct = 0, wrong = 0;
  std::vector<int> sent;
  std::vector<bool> busBonus;

  void TearDown() override { EventController::ClearAll(); }

  void OnBus(bool active) { busBonus.push_back(active); }

  MinigameRasaController& Start(int maxTime = 60) {
    EventController::OnBonusActiveEvent.Subscribe(this, &RasaControllerTest::OnBus);
    // Inactive at first, so that the maximum time and all listeners are in place before the
    // controller comes up. Attached later, they would miss the values announced at start-up.
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MinigameRasaController>();
    game->maxTime = maxTime;
    game->OnTimeUpdated.AddListener([this](float t) { shownTime = t; });
    game->OnGaugeUpdated.AddListener([this](float g) { shownGauge = g; });
    game->OnScoreUpdated.AddListener([this](int v) { shownScore = v; });
    game->OnLifeUpdated.AddListener([this](int v) { shownLives = v; });
    game->OnMaxLifeUpdated.AddListener([this](int v) { shownMax = v; });
    game->OnBonusActiveEvent.AddListener([this] { ++bonusActive; });
    game->OnBonusEndEvent.AddListener([this] { ++bonusEnd; });
    game->OnCorrectBiscuitEvent.AddListener([this] { ++correct; });
    game->OnWrongBiscuitEvent.AddListener([this] { ++wrong; });
    game->sendScoreEvent.AddListener([this](int v) { sent.push_back(v); });
    o.SetActive(true);
    driver.Step();
    return *game;
  }
  // A biscuit is right when both kinds are equal; which kind it is makes no difference here.
  void Right() { EventController::SendBiscuitRasaCollidedEvent(ZUPType::ANIMAL_BEBEK, ZUPType::ANIMAL_BEBEK); }
  void Wrong() { EventController::SendBiscuitRasaCollidedEvent(ZUPType::ANIMAL_IKAN, ZUPType::ANIMAL_BEBEK); }
  // Right biscuits until the gauge is full, then the second the bonus waits.
  void FillGaugeAndWaitForBonus() {
    // Five biscuits at 0.2 each bring an empty gauge to 1.0. The wait of 1.05 goes just past the
    // one-second delay, so the bonus has begun and has drained very little.
    for (int i = 0; i < 5; ++i) Right();
    driver.RunFor(1.05);
  }
};

TEST_F(RasaControllerTest, StartsWithFullTimeThreeLivesNoScoreAndAnEmptyGauge) {
  Start(60);
  EXPECT_EQ(game->state(), MiniGameState::Intro);
  EXPECT_FLOAT_EQ(shownTime, 60);
  EXPECT_EQ(shownMax, 3);
  EXPECT_EQ(shownLives, 3);
  EXPECT_EQ(shownScore, 0);
  EXPECT_FLOAT_EQ(shownGauge, 0);
  EXPECT_EQ(bonusEnd, 1) << "the empty gauge is seen at start-up";
  ASSERT_FALSE(busBonus.empty());
  EXPECT_FALSE(busBonus.front()) << "the bonus flag is announced at once";
}

TEST_F(RasaControllerTest, ARightBiscuitScoresFillsTheGaugeAndAddsHalfASecondUpToTheMaximum) {
  Start(60);
  game->StartPlay();
  struct Case {
    float before, after;
  };
  // The first case has room for the whole half second, 55.8 to 56.3. The second would reach 60.3
  // and is cut to the maximum of 60. The gauge only gets to 0.4, so no bonus interferes.
  for (Case c : {Case{55.8f, 56.3f}, Case{59.8f, 60.0f}}) {
    SCOPED_TRACE(c.before);
    int score = game->score();
    float gauge = game->gauge();
    game->UpdateTimer(c.before);
    Right();
    EXPECT_NEAR(game->timeLeft(), c.after, 1e-4);
    EXPECT_EQ(game->score(), score + 10);
    EXPECT_NEAR(game->gauge(), gauge + 0.2f, 1e-6);
  }
  EXPECT_EQ(correct, 2);
  EXPECT_EQ(shownScore, 20);
}

TEST_F(RasaControllerTest, AWrongBiscuitCostsALifeAndEmptiesALowGaugeToZero) {
  Start(60);
  game->StartPlay();
  Right();  // 0.2
  // Leaves 0.1 in the gauge, less than a wrong biscuit takes, so the subtraction has to stop at
  // zero.
  game->updateGaugePower(-0.1f);
  ASSERT_NEAR(game->gauge(), 0.1f, 1e-6);
  int endsBefore = bonusEnd;
  Wrong();
  EXPECT_EQ(wrong, 1);
  EXPECT_EQ(game->lives(), 2);
  EXPECT_EQ(game->gauge(), 0.0f);
  EXPECT_EQ(shownGauge, 0.0f) << "the bar shows the clamped value";
  // Reaching empty is announced even with no bonus running. It is counted from endsBefore because
  // start-up has already announced it once.
  EXPECT_EQ(bonusEnd, endsBefore + 1);
  driver.RunFor(1.1);
  EXPECT_FALSE(game->bonusActive()) << "the false step changes nothing while the bonus is off";
}

TEST_F(RasaControllerTest, AFullGaugeStartsTheBonusASecondLaterThenTheClockStandsStillAndAnyBiscuitScores) {
  Start(60);
  game->StartPlay();
  for (int i = 0; i < 4; ++i) Right();
  // Four additions of 0.2 are not exact in floating point, so this allows a small error. The full
  // gauge below is compared exactly, because it is capped at 1.
  ASSERT_NEAR(game->gauge(), 0.8f, 1e-5);
  Right();
  EXPECT_EQ(game->gauge(), 1.0f);
  // 0.9 stays inside the one-second delay, and the further 0.2 makes 1.1 and passes it.
  driver.RunFor(0.9);
  EXPECT_FALSE(game->bonusActive());
  EXPECT_EQ(bonusActive, 0);
  driver.RunFor(0.2);
  EXPECT_TRUE(game->bonusActive());
  EXPECT_EQ(bonusActive, 1);
  EXPECT_TRUE(busBonus.back()) << "the bus hears of the bonus";

  float clock = game->timeLeft();
  int score = game->score();
  float gauge = game->gauge();
  // The collision is handled within the call and no physics step runs in between, so the bonus
  // drain cannot disturb the exact comparison of the gauge.
  Wrong();
  EXPECT_EQ(game->score(), score + 10) << "any kind scores during the bonus";
  EXPECT_EQ(game->lives(), 3);
  EXPECT_EQ(game->gauge(), gauge) << "biscuits leave the gauge alone during the bonus";
  driver.RunFor(1.0);
  EXPECT_EQ(game->timeLeft(), clock) << "the clock stands still";
}

TEST_F(RasaControllerTest, TheBonusDrainsTheGaugeEveryPhysicsStepAndTheClockRunsASecondAfterItIsEmpty) {
  Start(60);
  game->StartPlay();
  FillGaugeAndWaitForBonus();
  ASSERT_TRUE(game->bonusActive());
  float g0 = game->gauge();
  driver.RunFor(1.0);  // 50 physics steps
  // Fifty steps of 0.005 take 0.25. The tolerance of 0.011 allows for two steps more or fewer.
  EXPECT_NEAR(g0 - game->gauge(), 50 * 0.005f, 0.011f);
  int endsBefore = bonusEnd;
  ASSERT_TRUE(driver.RunUntil([&] { return game->gauge() <= 0; }, 5));
  EXPECT_GT(bonusEnd, endsBefore);
  // A full gauge of 1.0 lasts 200 steps of 0.005, which is four seconds at 50 steps a second. With
  // the wait before the bonus, that comes to about 5.1 seconds of engine time.
  EXPECT_NEAR(engine.time(), 1.05 + 4.0 + 0.05, 0.2) << "200 steps from full to empty";
  float clock = game->timeLeft();
  // Still within the second that follows the empty gauge, so the bonus holds and the clock has not
  // moved. The next 0.3 makes 1.2 and ends it.
  driver.RunFor(0.9);
  EXPECT_TRUE(game->bonusActive());
  EXPECT_EQ(game->timeLeft(), clock);
  driver.RunFor(0.3);
  EXPECT_FALSE(game->bonusActive());
  EXPECT_FALSE(busBonus.back());
  driver.RunFor(1.0);
  EXPECT_LT(game->timeLeft(), clock - 0.5f) << "the clock runs again";
}

TEST_F(RasaControllerTest, ThreeWrongBiscuitsInPlayEndTheGameAndTheScoreIsSentOnce) {
  Start(60);
  // Sent before StartPlay, while the game is still in its intro.
  Wrong();
  EXPECT_EQ(game->lives(), 3) << "lives are only lost in play";
  game->StartPlay();
  // Gives the game a score of 10, so the value sent at the end cannot be confused with an
  // untouched zero.
  Right();
  for (int i = 0; i < 3; ++i) Wrong();
  EXPECT_EQ(game->state(), MiniGameState::End);
  // A collision after the end must neither take a life nor send the score again.
  Wrong();
  driver.RunFor(1);
  EXPECT_EQ(sent, std::vector<int>{10});
  EXPECT_EQ(shownLives, 0);
}

}  // namespace
