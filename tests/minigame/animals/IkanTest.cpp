/*
 * Plays the balloon-and-fish mini-game in a small scene, stepping frames by hand and reading
 * sizes, scores, lives and logged events. Contacts travel from the crosshair's sensor to the fish
 * and on to the controller, which listens to the fish during play and lets go at the end. Build
 * has to run first, then Play or StartPlay; Play also cancels scheduled calls, so tests can place
 * balloons, coins and obstacles themselves. Movement and balloon growth are checked per frame,
 * delays in seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FieldTemplates.h"
#include "SceneFixture.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Baloon.h"
#include "minigame/animals/Ikan.h"
#include "minigame/animals/MiniGameController_Ikan.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/Trace.h"

using rt::Vec3;

namespace {

// A fish field with real physics: the fish at (0, 2) with its crosshair (a trigger on a
// body of its own, tagged "Player"), the balloon band below, and the controller.
class IkanTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::Prefab baloonTemplate{"Baloon", [](rt::GameObject& o) {
                              auto& c = o.AddComponent<rt::CircleCollider2D>();
                              c.radius = 0.4f;
                              c.isTrigger = true;
                              auto& image = o.scene().CreateObject("Picture", &o.transform());
                              o.AddComponent<Baloon>().baloonImage = &image.transform();
                            }};
  rt::Prefab coinTemplate = TestCoin(0.3f);
  rt::Prefab obstacleTemplate = TestObstacle({0.6f, 0.6f});
  MiniGameController_Ikan* game = nullptr;
  Ikan* fish = nullptr;
  rt::GameObject* crosshair = nullptr;
  std::vector<std::string> log;

  // Event listeners and input axes live in shared objects that outlast the fixture, so without
  // this a held axis or an old listener would reach the next test.
  void TearDown() override {
    EventController::ClearAll();
    rt::Input::Get().ResetAll();
  }

  rt::GameObject& Crosshair(Vec3 at) {
    auto& o = Make("crosshair", at);
    o.SetTag("Player");
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    rb.SetGravityScale(0);
    auto& c = o.AddComponent<rt::CircleCollider2D>();
    c.radius = 0.1f;
    c.isTrigger = true;
    return o;
  }

  void Build(int maxTime = 60, int lives = 3) {
    crosshair = &Crosshair({0, 2, 0});
    auto& sensor = crosshair->AddComponent<Crosshair_Ikan>();
    auto& fishObject = Make("fish", {0, 2, 0});
    fish = &fishObject.AddComponent<Ikan>();
    fish->moveSpeed = 0.05f;
    fish->crossHairMoveSpeed = 1.0f;
    fish->crosshairTransform = &crosshair->transform();
    // The crosshair does not talk to the controller: it passes each contact to the fish, whose own
    // events the controller attaches to for the length of play.
    sensor.OnGetCoinEvent.AddListener([this] { fish->CollectCoin(); });
    sensor.OnGetObstacleEvent.AddListener([this] { fish->CollideObstacle(); });
    auto& band = Make("band");

    // Created inactive so that limits, templates and listeners are in place before the controller
    // first wakes; activating it earlier would let it start with unset fields.
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameController_Ikan>();
    game->maxTime = maxTime;
    game->startLife = lives;
    game->baloonTemplate = &baloonTemplate;
    game->coinTemplate = &coinTemplate;
    game->obstacleTemplate = &obstacleTemplate;
    game->spawnTransform = &band.transform();
    game->_currentIkan = fish;
    game->onGetBiscuitEvent.AddListener([this] { log.push_back("biscuit"); });
    game->onGetObstacleEvent.AddListener([this] { log.push_back("obstacle"); });
    game->sendScoreEvent.AddListener([this](int s) { log.push_back("sent " + std::to_string(s)); });
    o.SetActive(true);
    driver.Step();
  }
  void Play() {
    // StartPlay has to come first, since cancelling drops only calls that are already scheduled.
    game->StartPlay();
    game->CancelInvoke();  // placements are made by hand below
  }
  // A balloon made the game's way, at a known point.
  Baloon& PlaceBaloon(Vec3 at) {
    game->SpawnBaloon();
    Baloon* newest = nullptr;
    // Ended balloons stay in the scene for a moment, so they are skipped; the last live one in the
    // list is taken as the one just made.
    for (auto& o : scene->objects())
      if (auto* b = o->GetComponent<Baloon>(); b && !b->ended()) newest = b;
    newest->transform().SetPosition(at);
    driver.Step();  // its first frame: started, shape made
    return *newest;
  }
  float Size(const Baloon& b) const { return b.baloonImage->localScale().x; }
  void AimAt(Vec3 at) {
    // The fish writes the crosshair's position while it may move, so it is stopped first, or it
    // would pull the crosshair back on the next frame. It stays stopped for the rest of the test.
    fish->ToggleMove(false);  // the crosshair is held by hand
    crosshair->transform().SetPosition(at);
  }
};

TEST_F(IkanTest, ABalloonStartsSmallShrinksAThousandthPerFrameAndInflatesNineThousandthsNetUnderTheCrosshair) {
  Build();
  Play();
  // Starting at 0.3 to 0.4, the balloon is at 0.2 to 0.3 after 100 frames and gains about 0.27 in
  // the 30 filled ones, so it stays clear of both 0 and 1 and cannot end during the measurements.
  Baloon& b = PlaceBaloon({1, -2, 0});
  const float start = b.currentFillValue;
  EXPECT_GE(start, 0.3f);
  EXPECT_LE(start, 0.4f);
  EXPECT_FLOAT_EQ(Size(b), b.currentFillValue) << "the picture's scale is the size";

  const float before = b.currentFillValue;
  driver.Step(100);
  EXPECT_NEAR(b.currentFillValue, before - 100 * 0.001f, 1e-4f) << "per frame, not per second";

  int starts = 0, finishes = 0;
  b.onBaloonStartFillEvent.AddListener([&] { ++starts; });
  b.onBaloonFinishFillEvent.AddListener([&] { ++finishes; });
  AimAt({1, -2, 0});
  driver.Step(2);  // the overlap begins at the next physics step
  ASSERT_TRUE(b.isFilling.Value());
  const float onIt = b.currentFillValue;
  driver.Step(30);
  // The tolerance of 0.002 is well below one frame's 0.009, so one filling frame too many or too
  // few fails here.
  EXPECT_NEAR(b.currentFillValue, onIt + 30 * 0.009f, 2e-3f);

  // Leaving early keeps the size reached and shrinks on from there.
  AimAt({-2, 3, 0});
  driver.Step(2);
  EXPECT_FALSE(b.isFilling.Value());
  const float left = b.currentFillValue;
  EXPECT_GT(left, onIt + 0.25f);
  driver.Step(50);
  EXPECT_NEAR(b.currentFillValue, left - 50 * 0.001f, 1e-4f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(finishes, 1);
}

TEST_F(IkanTest, ABalloonEndsOnceByPoppingAtOneOrByShrinkingToNothing) {
  Build();
  Play();
  struct Case {
    float size, step;
    bool popped;
  };
  // Both limits are inclusive: 0.99 + 0.01 and 0.5 + 0.5 land on 1 and pop, 0.001 - 0.001 lands on
  // 0 and is lost, and 0.2 - 0.3 overshoots below 0 and is lost too.
  for (Case c : {Case{0.99f, 0.01f, true}, Case{0.5f, 0.5f, true}, Case{0.001f, -0.001f, false},
                 Case{0.2f, -0.3f, false}}) {
    SCOPED_TRACE(c.size);
    Baloon& b = PlaceBaloon({-1, -2, 0});
    int popped = 0, lost = 0, finished = 0;
    b.AddPopSuccessListener([&] { ++popped; });
    b.AddPopFailedListener([&] { ++lost; });
    b.AddPopFailedListener(nullptr);  // a missing callback is ignored
    b.onBaloonFinishFillEvent.AddListener([&] { ++finished; });
    b.currentFillValue = c.size;
    b.Fill(c.step);
    // The balloon has already ended here; a further gain or a drop of 2 must not raise a second
    // event or turn a pop into a loss.
    b.Fill(0.01f);
    b.Fill(-2.0f);
    EXPECT_EQ(popped, c.popped ? 1 : 0);
    EXPECT_EQ(lost, c.popped ? 0 : 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(b.isFull, c.popped);
    rt::Ref<rt::GameObject> object(b.gameObject());
    driver.RunFor(0.1);
    EXPECT_TRUE(object) << "still there for its last moment";
    driver.RunFor(0.1);
    EXPECT_FALSE(object) << "destroyed 0.15 s after the end";
  }
  EXPECT_EQ(log, (std::vector<std::string>{"biscuit", "biscuit"})) << "only pops count as biscuits";
  // Two pops at 10 points make 20, and two losses take 3 lives to 1, so the game is still running
  // through all four cases.
  EXPECT_EQ(game->score(), 20);
  EXPECT_EQ(game->lives(), 1) << "each lost balloon costs a life";
}

TEST_F(IkanTest, TheBalloonPaceQuickensByATenthDownToTwoSeconds) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  Build(1000, 99);  // the untouched balloons are lost
  game->StartPlay();
  const double t0 = engine.time();
  driver.RunFor(40);
  std::vector<double> placed;
  for (auto& line : rt::Trace::Lines())
    if (line.find("\"balloon_placed\"") != std::string::npos)
      placed.push_back(std::stod(line.substr(line.find("\"t\":") + 4)) - t0);
  rt::Trace::KeepInMemory(false);
  ASSERT_GE(placed.size(), 14u);
  EXPECT_NEAR(placed[0], 4.0, 0.05) << "timer 3 s, then the 1 s placement wait";
  for (std::size_t i = 1; i < placed.size(); ++i) {
    // Interval 1 is 2.9 s, interval 10 reaches 2.0 s and later ones stay there; with 14 placements
    // at least four intervals are checked at the floor.
    double expected = std::max(2.0, 3.0 - 0.1 * double(i));
    EXPECT_NEAR(placed[i] - placed[i - 1], expected, 0.04) << "interval " << i;
  }
  EXPECT_FLOAT_EQ(game->spawnBaloonDelay, 2.0f);
}

TEST_F(IkanTest, TheFishStepsByTheAxesAndTheCrosshairLeadsItOrFollowsTheTarget) {
  Build();
  auto& input = rt::Input::Get();
  struct Case {
    float h, v;
  };
  for (Case c : {Case{1, 0}, Case{-0.5f, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.h);
    fish->transform().SetPosition({0, 2, 0});
    input.SetAxis("Horizontal", c.h);
    input.SetAxis("Vertical", c.v);
    driver.Step();
    // For input (-0.5, 1) the fish goes to (-0.025, 2.05) and the crosshair to (-0.5, 3). Reckoned
    // from the fish's new position instead, the crosshair's x would be -0.525.
    Vec3 f = fish->transform().position(), x = crosshair->transform().position();
    EXPECT_NEAR(f.x, c.h * 0.05f, 1e-5f);
    EXPECT_NEAR(f.y, 2 + c.v * 0.05f, 1e-5f);
    EXPECT_NEAR(x.x, c.h * 1.0f, 1e-5f) << "ahead of where the fish began the frame";
    EXPECT_NEAR(x.y, 2 + c.v * 1.0f, 1e-5f);
  }
  auto& target = Make("target", {10, 100, 0});
  // With a target set, positions are computed outright from it rather than added to: the fish
  // lands at (75 * 0.01, 105 * 0.01) = (0.75, 1.05), the crosshair at (75 * 0.02, 35 * 0.02) =
  // (1.5, 0.7). yOffset enters the fish's height but not the crosshair's.
  fish->SetTargetFollow(&target.transform());
  fish->yOffset = 5;
  fish->moveSpeed = 0.01f;
  fish->crossHairMoveSpeed = 0.02f;
  driver.Step();
  EXPECT_NEAR(fish->transform().position().x, (10 + 65) * 0.01f, 1e-4f);
  EXPECT_NEAR(fish->transform().position().y, (100 + 5) * 0.01f, 1e-4f);
  EXPECT_NEAR(crosshair->transform().position().x, (10 + 65) * 0.02f, 1e-4f);
  EXPECT_NEAR(crosshair->transform().position().y, (100 - 65) * 0.02f, 1e-4f);
  fish->ToggleMove(false);
  target.transform().SetPosition({0, 0, 0});
  driver.Step();
  EXPECT_NEAR(fish->transform().position().x, 0.75f, 1e-4f) << "held still";
}

TEST_F(IkanTest, TheCrosshairCollectsCoinsAndIsHurtByArmedObstaclesOnlyDuringPlay) {
  Build();
  auto placeCoin = [&] {
    game->SpawnCoin();
    return game->currentCoin();
  };
  // In the intro nothing is attached: a coin touched then leaves but scores nothing.
  Coin* early = placeCoin();
  AimAt(early->transform().position());
  driver.Step(2);
  EXPECT_FALSE(engine.pool().IsSpawned(early->gameObject()));
  EXPECT_TRUE(log.empty());

  Play();
  AimAt({-2, 3, 0});
  driver.Step(2);
  Coin* coin = placeCoin();
  AimAt(coin->transform().position());
  driver.Step(2);
  EXPECT_EQ(log, std::vector<std::string>{"biscuit"});
  EXPECT_EQ(game->score(), 50);
  EXPECT_TRUE(game->IsInvoking("SpawnCoin")) << "the next coin follows 3 or 4 seconds later";

  AimAt({-2, 3, 0});
  driver.Step(2);
  game->SpawnObstacle();
  ObstacleObject* rock = game->currentObstacle();
  AimAt(rock->transform().position());
  driver.RunFor(0.5);
  EXPECT_EQ(game->lives(), 3) << "harmless in its first second";
  // Leaving and returning makes a new contact, now 1.2 s after the obstacle was placed and so past
  // its harmless second.
  AimAt({-2, 3, 0});
  driver.RunFor(0.7);
  AimAt(rock->transform().position());
  driver.Step(2);
  EXPECT_EQ(game->lives(), 2);
  EXPECT_EQ(log.back(), "obstacle");
  EXPECT_TRUE(rt::Log::Contains("Collide With Obstacle"));
  EXPECT_TRUE(game->IsInvoking("SpawnObstacle")) << "the next one follows 6 or 7 seconds later";

  game->EndGame();
  EXPECT_EQ(fish->OnCoinCollected.ListenerCount() + fish->OnCollideWithEnemy.ListenerCount(), 0u);
}

TEST_F(IkanTest, APopGivesPointsAndCappedSecondsAndTheLastLifeLostToABalloonEndsTheGame) {
  Build();
  Play();
  float highest = 0;
  game->CurrentTime().Subscribe([&](float t) { highest = std::max(highest, t); }).AddTo(*game);
  game->UpdateTimer(59);
  // Cleared after the timer is set, so that a reading from before, when the clock stood higher,
  // cannot satisfy the check for 60.
  highest = 0;
  Baloon& big = PlaceBaloon({1, -2, 0});
  big.currentFillValue = 0.95f;
  AimAt({1, -2, 0});
  driver.RunFor(0.2);
  EXPECT_TRUE(big.isFull);
  EXPECT_EQ(game->score(), 10);
  EXPECT_EQ(highest, 60.0f) << "59 less a few frames, plus 2, is capped at 60";

  AimAt({-2, 3, 0});
  game->SetLife(1);
  Baloon& small = PlaceBaloon({-1, -2, 0});
  // Three frames at 0.001 bring it to nothing, which takes the last life and ends the game with
  // the 10 points of the earlier pop.
  small.currentFillValue = 0.003f;
  driver.Step(3);
  EXPECT_EQ(game->state(), MiniGameState::End);
  EXPECT_EQ(log.back(), "sent 10");

  // After the end a lost balloon costs nothing.
  Baloon& late = PlaceBaloon({0, -2, 0});
  late.currentFillValue = 0.001f;
  driver.Step(2);
  EXPECT_EQ(game->lives(), 0);
}

}  // namespace
