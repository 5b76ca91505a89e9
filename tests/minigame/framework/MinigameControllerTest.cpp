/*
 * Checks the minigame controller from Intro through Play to End: countdown, score, lives, low-time
 * warning, obstacle permission and the mascot coin. Start builds the controller, subscribes a text
 * logger to its events and to the static event bus, and then activates it, so start-up
 * notifications are logged too. The tests call the controller directly or step the frame driver,
 * then compare the log or the getters. The log keeps growing during a test, so a test that looks
 * at a single action clears it first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"
#include "economy/Item_Collection.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/MiniGameAnimalController.h"

namespace {

// Records every notification of the controller, and the obstacle permission on the bus.
class ControllerTest : public ::testing::Test, public SceneFixture {
 protected:
  std::vector<std::string> log;
  MiniGameAnimalController* game = nullptr;
  // Its address identifies the bus subscription; the value is not read.
  int permitToken = 0;

  // The bus is static and outlives the fixture, while the subscribed callback holds a pointer to
  // the fixture. A leftover entry would write into a destroyed log during a later test.
  void TearDown() override { EventController::ClearAll(); }

  // The object is created inactive so that the limits and listeners are in place before
  // SetActive(true) wakes the component. On an active object the first notifications would be lost
  // and the limits would come too late.
  MiniGameAnimalController& Start(int maxTime, int startLife) {
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameAnimalController>();
    game->maxTime = maxTime;
    game->startLife = startLife;
    auto add = [this](const std::string& s) { log.push_back(s); };
    // Seconds are truncated for the log, so 59.98 reads "time 59" and anything below one second
    // reads "time 0".
    game->OnTimeUpdated.AddListener([add](float t) { add("time " + std::to_string(int(t))); });
    game->OnScoreUpdated.AddListener([add](int v) { add("score " + std::to_string(v)); });
    game->OnMaxLifeUpdated.AddListener([add](int v) { add("max " + std::to_string(v)); });
    game->OnLifeUpdated.AddListener([add](int v) { add("life " + std::to_string(v)); });
    game->OnGameStateIntroEvent.AddListener([add] { add("intro"); });
    game->OnGameStatePlayEvent.AddListener([add] { add("play"); });
    game->OnGameStateEndEvent.AddListener([add] { add("end"); });
    game->OnDangerTimeStarted.AddListener([add] { add("danger on"); });
    game->OnDangerTimeFinished.AddListener([add] { add("danger off"); });
    game->sendScoreEvent.AddListener([add](int v) { add("sent " + std::to_string(v)); });
    EventController::BoolEvent::Callback cb;
    cb.target = &permitToken;
    cb.fn = [add](bool p) { add(p ? "permit on" : "permit off"); };
    EventController::OnObstaclePermitChangedEvent.Subscribe(cb);
    o.SetActive(true);
    driver.Step();  // the start-up step
    return *game;
  }
  std::size_t CountOf(const std::string& s) const { return std::size_t(std::count(log.begin(), log.end(), s)); }
};

TEST_F(ControllerTest, StartUpBurstThenInitGiveTheHudTimeMaximumLivesAndScore) {
  Start(60, 3);
  // Two passes are visible. First life, time, score and maximum are announced as 0, and with no
  // time left the warning goes on. Then the configured 60 seconds and 3 lives arrive and take it
  // off; the warning switches before the new time is announced.
  EXPECT_EQ(log, (std::vector<std::string>{"life 0", "time 0", "score 0", "max 0", "intro", "danger on", "permit on",
                                           "danger off", "time 60", "max 3", "life 3"}));
  EXPECT_EQ(game->state(), MiniGameState::Intro);
  EXPECT_EQ(game->lives(), 3);
  EXPECT_EQ(game->lifeSlots(), 3);
  EXPECT_FALSE(game->IsDangerTime().Value());
}

// StartPlay called inside a frame (from an update, as a button or a timed step would):
// that frame's time is not counted; the countdown takes its first step in the next frame.
TEST_F(ControllerTest, TheCountdownBeginsWithTheFrameAfterStartPlay) {
  struct CallOnce : rt::Component {
    std::function<void()> call;
    void Update() override {
      // The function is moved out before it is called, so later frames find the member empty and
      // StartPlay runs once.
      if (auto c = std::exchange(call, nullptr)) c();
    }
  };
  Start(60, 3);
  auto& caller = scene->CreateObject("caller").AddComponent<CallOnce>();
  caller.call = [this] { game->StartPlay(); };
  driver.Step();
  ASSERT_EQ(game->state(), MiniGameState::Play);
  EXPECT_EQ(game->timeLeft(), 60.0f) << "the frame that started play is not counted";
  driver.Step();
  EXPECT_FLOAT_EQ(game->timeLeft(), 60.0f - rt::Time::deltaTime());
}

TEST_F(ControllerTest, EndingByTimeSendsTheFinalScoreOnceBeforeTheLastTimeNotification) {
  Start(10, 3);
  EXPECT_EQ(CountOf("danger off"), 0u) << "10 seconds or less: the warning is on from the start";
  game->StartPlay();
  EXPECT_EQ(log.back(), "play");
  game->UpdateScore(7);
  log.clear();
  // The limit of 11 leaves a second of slack over the countdown, so a stuck timer ends in a failed
  // check instead of a hang.
  driver.RunUntil([&] { return game->state() == MiniGameState::End; }, 11);
  // Engine time also includes the one step made by Start, hence 10 + 1/60, with two frames of
  // tolerance either way.
  EXPECT_NEAR(engine.time(), 10.0 + 1.0 / 60, 2.0 / 60) << "the countdown starts the frame after StartPlay";
  ASSERT_GE(log.size(), 4u);
  // The score goes out before "end", and "time 0" comes after the state change, so a time listener
  // already sees End.
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
            (std::vector<std::string>{"sent 7", "danger off", "end", "time 0"}));
  EXPECT_EQ(game->timeLeft(), 0.0f);

  game->EndGame();
  game->UpdateScore(5);
  game->UpdateLife(-1);
  driver.RunFor(1);
  EXPECT_EQ(CountOf("sent 7"), 1u) << "End is entered once";
  EXPECT_EQ(game->score(), 7);
  EXPECT_EQ(game->lives(), 3);
}

TEST_F(ControllerTest, EndingByLivesAndChangesToTheMaximum) {
  Start(60, 3);
  game->UpdateLife(-1);
  EXPECT_EQ(game->lives(), 3) << "ignored outside Play";
  game->StartPlay();
  game->UpdateLife(-2);
  EXPECT_EQ(game->lives(), 1);
  game->UpdateMaxLife(4);
  EXPECT_EQ(game->lives(), 4) << "a larger maximum during play refills";
  game->UpdateLife(+3);
  EXPECT_EQ(game->lives(), 4) << "clamped to the maximum";
  game->UpdateScore(20);
  // Leaves one life, 4 - 3 = 1, so the next loss alone ends the game and its notifications can be
  // read by themselves.
  game->UpdateLife(-3);
  log.clear();
  game->UpdateLife(-1);
  EXPECT_EQ(game->state(), MiniGameState::End);
  // The new life count is announced before the ending sequence. No time entry follows, unlike an
  // end by countdown.
  EXPECT_EQ(log, (std::vector<std::string>{"life 0", "sent 20", "danger off", "end"}));

  // A negative maximum locks the slots; lives then stay at 0 instead of swinging between bounds.
  game->UpdateMaxLife(-1);
  game->UpdateMaxLife(5);
  EXPECT_EQ(game->lifeSlots(), -1);
  game->SetLife(2);
  EXPECT_EQ(game->lives(), 0);
}

TEST_F(ControllerTest, EndGameDuringIntroSendsAFinalScoreOfZero) {
  Start(60, 3);
  log.clear();
  game->EndGame();
  // The warning was already off after Start, yet "danger off" is sent again on entering End, so
  // its listeners must bear a repeat.
  EXPECT_EQ(log, (std::vector<std::string>{"sent 0", "danger off", "end"}));
}

TEST_F(ControllerTest, ScoreGainsAreMultipliedByTheBonusAndTruncated) {
  Start(60, 3);
  game->UpdateScore(10);
  EXPECT_EQ(game->score(), 0) << "no score outside Play";
  game->StartPlay();
  struct Case {
    float bonus;
    int gain;
    int added;
  };
  // The fraction is dropped: 1.5 x 3 = 4.5 adds 4, and 0.5 x 3 = 1.5 adds 1. The last row shows
  // that the bonus scales losses too, -3 becoming -6.
  for (Case c : {Case{1.5f, 1, 1}, Case{1.5f, 3, 4}, Case{1.5f, 50, 75}, Case{1.5f, 500, 750}, Case{1.0f, 7, 7},
                 Case{0.5f, 3, 1}, Case{2.0f, -3, -6}}) {
    game->SetUpBonusScore(c.bonus);
    // The score runs on through the rows, so each one compares a difference. It stands at 838
    // before the loss, far from 0.
    int before = game->score();
    game->UpdateScore(c.gain);
    EXPECT_EQ(game->score() - before, c.added) << c.gain << " x " << c.bonus;
  }
}

TEST_F(ControllerTest, BonusTimeIsCappedAtMaxTimeAndTheHudNeverSeesMore) {
  Start(60, 3);
  game->StartPlay();
  game->UpdateTimer(58);
  log.clear();
  // 58 + 5 would be 63. The value is capped before the single notification, so listeners get 60
  // directly.
  game->AddBonusTime(5);
  EXPECT_EQ(game->timeLeft(), 60.0f);
  EXPECT_EQ(log, std::vector<std::string>{"time 60"});
  game->UpdateTimer(5);
  EXPECT_TRUE(game->IsDangerTime().Value());
  game->AddBonusTime(10);
  EXPECT_FALSE(game->IsDangerTime().Value()) << "15 seconds left is no longer low";
  EXPECT_EQ(CountOf("danger on"), 1u);
  EXPECT_EQ(CountOf("danger off"), 1u);
}

TEST_F(ControllerTest, ObstaclePermissionIsSentOnEveryChange) {
  Start(60, 3);
  log.clear();
  game->ToggleObstaclePermission(false);
  game->ToggleObstaclePermission(false);
  game->ToggleObstaclePermission(true);
  // Start-up left the permission on, so the first false is a change, the second is not, and true
  // is one again: three calls, two notifications.
  EXPECT_EQ(log, (std::vector<std::string>{"permit off", "permit on"}));
}

TEST_F(ControllerTest, TheMascotCoinNeedsACollectedMascotAndIsPlacedOncePerGame) {
  Item_Collection pemo;
  pemo.CollectionName = ZUPType::PEMO;
  // A life of 100 keeps the coin from expiring during the 3 seconds run below.
  rt::Prefab coinTemplate("Pemo", [](rt::GameObject& o) { o.AddComponent<CoinPemo>().pemoLifeTime = 100; });
  Start(60, 3);
  game->pemoCollectionData = &pemo;
  game->pemoCoinTemplate = &coinTemplate;

  engine.random().Seed(7);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(game->getPemoChance());
  // The reference starts from the same seed. Had any of the 50 calls drawn a number, the two
  // sequences would be out of step here.
  rt::Random reference(7);
  EXPECT_EQ(engine.random().Range(0, 1000000), reference.Range(0, 1000000)) << "no draw while the total is 0";

  pemo.AddCollectionAmount(1);
  // A draw of 100 in 0..299 is a yes, 101 a no: 101 chances in 300. The seeds are found
  // with the same random source the game draws from.
  auto seedDrawing = [](int wanted) {
    // Tries seeds upward until the first draw is the wanted one. With 300 possible results this
    // takes a few hundred tries on average.
    for (std::uint64_t seed = 1;; ++seed)
      if (rt::Random(seed).Range(0, 300) == wanted) return seed;
  };
  for (const auto& [draw, expected] : {std::pair{100, true}, std::pair{101, false}, std::pair{0, true}}) {
    engine.random().Seed(seedDrawing(draw));
    EXPECT_EQ(game->getPemoChance(), expected) << "draw " << draw;
  }
  int yes = 0;
  for (int i = 0; i < 3000; ++i) yes += game->getPemoChance();
  // 3000 x 101 / 300 = 1010. The margin of 90 is about three and a half standard deviations, and
  // the fixed seed makes the count repeatable.
  EXPECT_NEAR(yes, 1010, 90) << "101 in 300";

  game->StartPlay();
  // Two placements are requested in one game. The count of 1 and the position (1, 2, 0) show that
  // the first was carried out and the second placed nothing.
  game->StartCoroutine(game->SpawnPemo({1, 2, 0}, 1));
  game->StartCoroutine(game->SpawnPemo({3, 4, 0}, 2));
  driver.RunFor(3);
  EXPECT_EQ(engine.pool().SpawnedCount(coinTemplate), 1u);
  auto* coin = scene->FindComponent<CoinPemo>();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->transform().position(), (rt::Vec3{1, 2, 0}));
  int got = 0;
  game->onGetPemoEvent.AddListener([&] { ++got; });
  // Raised by hand in place of a collision. The controller hooked itself to the coin on placing
  // it: it passes the event on and adds 500 points.
  coin->onGetCoinEvent.Invoke();
  EXPECT_EQ(got, 1);
  EXPECT_EQ(game->score(), 500);
}

}  // namespace
