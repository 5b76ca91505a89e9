/*
 * Plays the turtle's paddle-and-ball game in a walled field and checks launching, aiming, coins,
 * lives, obstacles and the survival score. The controller brings the ball in about 3 s into the
 * intro and StartPlay sends it off, after which the ball's events lead to points, lost lives and
 * new placements. Tests on the full field call Build first, wait for the ball, then may use Launch
 * to send it on a known path, often cancelling scheduled placements so that nothing else gets in
 * its way. The last two tests drive the paddle and the bottom strip alone, with no controller.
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
#include "minigame/animals/Ball.h"
#include "minigame/animals/MiniGameController_KuraKura.h"
#include "minigame/animals/EdgeArea.h"
#include "minigame/animals/Paddle.h"
#include "minigame/animals/SpawnZone.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"

using rt::Vec2;
using rt::Vec3;

namespace {

// A small turtle field with real physics: walls round x -4.5..4.5, y -8..8, a bottom strip,
// a paddle 2 wide at y = -6 and the controller.
class KuraKuraTest : public ::testing::Test, public SceneFixture {
 protected:
  // No gravity and no rotation keep the flight straight between contacts, so arrival times can be
  // reckoned as distance over the speed of 5.
  rt::Prefab ballTemplate{"Ball", [](rt::GameObject& o) {
                            o.SetTag("Player");
                            auto& rb = o.AddComponent<rt::Rigidbody2D>();
                            rb.SetGravityScale(0);
                            rb.SetFreezeRotation(true);
                            auto& c = o.AddComponent<rt::CircleCollider2D>();
                            c.radius = 0.25f;
                            c.sharedMaterial = {0, 1};
                            o.AddComponent<Ball>().speed = 5;
                          }};
  rt::Prefab coinTemplate = TestCoin(0.3f);
  rt::Prefab obstacleTemplate = TestObstacle({1, 1});
  MiniGameController_KuraKura* game = nullptr;
  std::vector<std::string> log;

  void TearDown() override { EventController::ClearAll(); }

  void Build(int maxTime = 60, bool withTemplates = true) {
    // The line runs up the left side, across the top and down the right, leaving the bottom open;
    // the strip, from y -8 to -7.8, closes it and catches lost balls.
    Make("walls").AddComponent<rt::EdgeCollider2D>().SetPoints({{-4.5f, -8}, {-4.5f, 8}, {4.5f, 8}, {4.5f, -8}});
    auto& strip = Make("strip", {0, -7.9f});
    strip.SetTag("Respawn");
    strip.AddComponent<rt::BoxCollider2D>().size = {9, 0.2f};
    auto& paddle = Make("paddle", {0, -6});
    paddle.SetTag("Paddle");
    paddle.AddComponent<rt::Rigidbody2D>().SetBodyType(rt::RigidbodyType2D::Kinematic);
    paddle.AddComponent<rt::BoxCollider2D>().size = {2, 0.4f};
    paddle.AddComponent<Paddle>();
    auto& spawn = Make("spawn", {0, -5});
    auto& area = Make("area");
    auto& zone = Make("zone", {0, 1}).AddComponent<CoinSpawnZone>();

    // Stays inactive until its templates, positions and listeners are set, as it would otherwise
    // start without them.
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameController_KuraKura>();
    game->maxTime = maxTime;
    game->startLife = 3;
    if (withTemplates) {
      game->ballTemplate = &ballTemplate;
      game->coinTemplate = &coinTemplate;
      game->obstacleTemplate = &obstacleTemplate;
    }
    game->_ballSpawnPos = &spawn.transform();
    game->gameArea = &area.transform();
    game->coinSpawnZone = &zone;
    game->onDeadEvent.AddListener([this] { log.push_back("dead"); });
    game->onGetObstacleEvent.AddListener([this] { log.push_back("obstacle"); });
    game->onGetBiscuitEvent.AddListener([this] { log.push_back("biscuit"); });
    game->sendScoreEvent.AddListener([this](int s) { log.push_back("sent " + std::to_string(s)); });
    o.SetActive(true);
    driver.Step();
  }
  // Places the ball in play and sends it off.
  Ball& Launch(Vec3 from, Vec2 velocity) {
    // There must already be a ball, so about 3 s of intro have to pass before this is called.
    Ball& ball = *game->currentBall();
    ball.transform().SetPosition(from);
    ball.WakeBall();
    // Set after waking, so that the chosen velocity holds whatever speed the ball was given on
    // waking.
    ball.rb->SetVelocity(velocity);
    return ball;
  }
};

TEST_F(KuraKuraTest, TheBallAppearsStillThreeSecondsIntoTheIntroAndLeavesUpwardOnStart) {
  Build();
  driver.RunFor(2.9);
  EXPECT_EQ(game->currentBall(), nullptr);
  driver.RunFor(0.2);
  Ball* ball = game->currentBall();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->transform().parent(), &scene->Find("area")->transform());
  driver.RunFor(1);
  EXPECT_EQ(ball->transform().position(), (Vec3{0, -5, 0})) << "still until woken";
  game->StartPlay();
  Vec2 v = ball->rb->velocity();
  EXPECT_NEAR(v.Length(), 5.0f, 1e-4f);
  EXPECT_GE(v.y, std::fabs(v.x)) << "at most 45 degrees from vertical";
}

TEST_F(KuraKuraTest, CoinsArePlacedOneAtATimeAndACollectedCoinGivesPointsAndCappedSeconds) {
  Build();
  // The second pass builds on the first: one coin is already out, so with a limit of 2 the first
  // call adds one and the second call is refused.
  for (auto [max, placed] : {std::pair{1, 1}, std::pair{2, 2}}) {
    game->maxCoinInScene = max;
    game->SpawnCoin();
    game->SpawnCoin();
    EXPECT_EQ(int(engine.pool().SpawnedCount(coinTemplate)), placed) << "at most " << max;
    EXPECT_EQ(game->currentCoinInScene, placed);
  }
  for (auto& o : scene->objects())
    if (o->GetComponent<Coin>()) engine.pool().Despawn(*o);
  // The count is put back by hand together with the coins, or the next SpawnCoin could find the
  // limit already reached.
  game->currentCoinInScene = 0;
  game->maxCoinInScene = 1;

  driver.RunFor(3.1);
  game->StartPlay();
  game->CancelInvoke();
  float highest = 0;
  game->CurrentTime().Subscribe([&](float t) { highest = std::max(highest, t); }).AddTo(*game);
  game->UpdateTimer(59);
  highest = 0;
  game->SpawnCoin();
  Coin* coin = game->currentCoin();
  Vec3 c = coin->transform().position();
  // From 2 below at speed 5 the ball covers the gap in at most 0.4 s, within the 0.5 s run. Some
  // 59 - 0.3 + 2 seconds would pass 60, so the reading shows the cap.
  Launch({c.x, c.y - 2, 0}, {0, 5});
  driver.RunFor(0.5);
  EXPECT_FALSE(engine.pool().IsSpawned(coin->gameObject())) << "the coin left on contact";
  EXPECT_EQ(log, std::vector<std::string>{"biscuit"});
  EXPECT_EQ(game->score(), 50);
  EXPECT_EQ(highest, 60.0f) << "59 less the flight, plus 2, is capped at 60";
  EXPECT_EQ(game->currentCoinInScene, 0);
  EXPECT_TRUE(game->IsInvoking("SpawnCoin"));
  driver.RunFor(3.1);
  EXPECT_EQ(game->currentCoinInScene, 1) << "the next coin follows 1 to 3 seconds later";
}

TEST_F(KuraKuraTest, ThePaddleReAimsTheBallByWhereItHits) {
  Build();
  driver.RunFor(3.1);
  for (float offset : {0.0f, 0.25f, -0.25f, 0.5f}) {
    // The hit's distance from the middle is divided by the paddle's width: at x = 0.5, dx is 0.25
    // and the ball leaves along (0.25, 1) scaled to speed 5, about (1.21, 4.85). An offset of 0.5
    // is the paddle's very edge.
    Ball& ball = Launch({2 * offset, -4, 0}, {0, -5});  // the paddle is 2 wide, at x 0
    // The ball drops 1.55 to touch the paddle's top in 0.31 s, so the reading comes after the
    // bounce and before it can reach a wall.
    driver.RunFor(0.45);
    Vec2 v = ball.rb->velocity();
    EXPECT_GT(v.y, 0.0f) << offset;
    EXPECT_NEAR(v.x / v.y, offset, 0.02f) << "leaves along (dx, 1) for dx = " << offset;
    EXPECT_NEAR(v.Length(), 5.0f, 1e-3f);
  }
}

TEST_F(KuraKuraTest, ALostBallCostsALifeAndComesBackOnlyWhileThereIsPlayLeft) {
  struct Case {
    int lives;
    bool ended;
  };
  for (Case c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.lives);
    log.clear();
    if (!game) {
      Build();
      driver.RunFor(3.1);
      game->StartPlay();
      game->CancelInvoke();
    }
    game->SetLife(c.lives);
    // At x = 3 the ball misses the paddle, which reaches to x = 1, and meets the strip after about
    // 0.11 s. That x also tells the lost ball from its successor, which starts at x = 0.
    Launch({3, -7, 0}, {0, -5});
    driver.RunFor(0.3);
    EXPECT_EQ(game->lives(), c.lives - 1);
    EXPECT_EQ(log.front(), "dead");
    if (!c.ended) {
      ASSERT_EQ(engine.pool().SpawnedCount(ballTemplate), 1u);
      Vec2 v = game->currentBall()->rb->velocity();
      EXPECT_GT(v.y, 0.0f) << "a new ball leaves upward at once";
      EXPECT_LT(std::fabs(game->currentBall()->transform().position().x), 3.0f) << "from the spawn point";
    } else {
      EXPECT_EQ(game->state(), MiniGameState::End);
      EXPECT_EQ(engine.pool().SpawnedCount(ballTemplate), 0u) << "no new ball after the last life";
      EXPECT_EQ(std::count(log.begin(), log.end(), "sent 0"), 1);
    }
  }
  game->SpawnBall();
  game->OnBallDead();
  EXPECT_EQ(engine.pool().SpawnedCount(ballTemplate), 0u) << "after the end a lost ball stays lost";
}

TEST_F(KuraKuraTest, AnObstacleIsHarmlessInItsFirstSecondThenCostsALife) {
  Build();
  driver.RunFor(3.1);
  game->StartPlay();
  game->CancelInvoke();
  game->SpawnObstacle();
  ObstacleObject* obstacle = game->currentObstacle();
  ASSERT_NE(obstacle, nullptr);
  Vec3 at = obstacle->transform().position();

  Ball& ball = Launch({at.x, at.y - 2, 0}, {0, 5});
  // In 0.7 s the ball rises 3.5, ending about 1.5 above the obstacle's centre, and the obstacle's
  // first second is not yet over.
  driver.RunFor(0.7);
  EXPECT_GT(ball.transform().position().y, at.y + 0.5f) << "passed through";
  EXPECT_EQ(game->lives(), 3);
  EXPECT_TRUE(engine.pool().IsSpawned(obstacle->gameObject()));
  // Halted so that it cannot bounce back onto the obstacle during the wait, which brings the
  // obstacle's age to 1.1 s.
  ball.StopBall();

  driver.RunFor(0.4);
  Launch({at.x, at.y - 2, 0}, {0, 5});
  driver.RunFor(0.5);
  EXPECT_EQ(game->lives(), 2);
  EXPECT_EQ(log, std::vector<std::string>{"obstacle"});
  EXPECT_TRUE(rt::Log::Contains("Obstacle Damage"));
  EXPECT_LT(ball.rb->velocity().y, 0.0f) << "bounced off it";
  EXPECT_FALSE(engine.pool().IsSpawned(obstacle->gameObject()));
  EXPECT_TRUE(game->IsInvoking("SpawnObstacle")) << "the next one follows 4 to 7 seconds later";
}

TEST(KuraKuraSurvival, AtMostOnePointPerFullSecondWhateverTheFrameRate) {
  // Steps run from a small fraction of a second to 2.5 s, where a single frame spans more than two
  // full seconds and may still give just one point.
  for (float dt : {1.0f / 144, 1.0f / 60, 1.0f / 30, 0.25f, 2.5f}) {
    SCOPED_TRACE(dt);
    SceneFixture f;
    f.driver.SetFrameDelta(dt);
    auto& game = f.Make("controller").AddComponent<MiniGameController_KuraKura>();
    game.maxTime = 100000;
    game.startLife = 3;
    f.driver.Step();
    game.StartPlay();
    int last = 0, maxStep = 0;
    for (double t = 0; t < 30; t += dt) {
      f.driver.Step();
      maxStep = std::max(maxStep, game.score() - last);
      last = game.score();
    }
    EXPECT_LE(maxStep, 1);
    EXPECT_LE(game.score(), 30);
    // A point may come up to one frame late, so each takes at most 1 + dt seconds: at dt = 0.25
    // that is 30 / 1.25 = 24, less 1 for an unfinished last one, so at least 23.
    EXPECT_GE(game.score(), int(30 / (1 + dt)) - 1);
  }
}

TEST_F(KuraKuraTest, TheEndFreezesTheBallButPlacementsAlreadyScheduledStillHappen) {
  Build();
  driver.RunFor(3.1);
  game->StartPlay();
  // Due at 0.5 s, while the game ends at 0.2 s and the run goes on to 1.2 s, so this call falls
  // due well after the end.
  game->Invoke("SpawnCoin", 0.5f);
  driver.RunFor(0.2);
  game->EndGame();
  Ball& ball = *game->currentBall();
  Vec3 frozen = ball.transform().position();
  driver.RunFor(1);
  EXPECT_EQ(ball.transform().position(), frozen);
  EXPECT_FALSE(ball.rb->simulated());
  // Counts cannot be negative, so a sum of zero means each of the three is empty.
  EXPECT_EQ(ball.onBallDeadEvent.ListenerCount() + ball.onCoinCollectedEvent.ListenerCount() +
                ball.onCollideWithObstacle.ListenerCount(),
            0u)
      << "reports nothing more";
  EXPECT_EQ(engine.pool().SpawnedCount(coinTemplate), 1u);
}

}  // namespace

namespace {

class TurtleFieldPieces : public ::testing::Test, public SceneFixture {};

// The paddle moves a fixed step per frame (speed times the input axis, not per second), or
// stands at the followed object's x plus its offset, times the speed.
TEST_F(TurtleFieldPieces, ThePaddleStepsPerFrameOrFollowsWithItsOffset) {
  struct Case {
    const char* label;
    float axis, speed;
    bool follow;
    float followX;
    bool canMove;
    int frames;
    float x;
  };
  // Stepped cases add up over frames: 3 * 1 * 0.5 = 1.5 and 2 * -0.25 * 2 = -1. Followed ones do
  // not: three frames still give 2 + 65 = 67, and the full input is ignored.
  const Case cases[] = {
      {"right at full input", 1, 0.5f, false, 0, true, 3, 1.5f},
      {"left at a quarter", -0.25f, 2, false, 0, true, 2, -1.0f},
      {"follows with its offset", 1, 1, true, 2, true, 3, 2 + 65.0f},
      {"follows, scaled by the speed", 0, 2, true, -1, true, 1, (-1 + 65.0f) * 2},
      {"held still", 1, 1, false, 0, false, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto& target = Make("target", {c.followX, 0});
    auto& paddle = Make("paddle", {0, -6}).AddComponent<Paddle>();
    paddle.paddleSpeed = c.speed;
    if (c.follow) paddle.followTransform = &target.transform();
    paddle.ToggleMovement(c.canMove);
    rt::Input::Get().SetAxis("Horizontal", c.axis);
    driver.Step(c.frames);
    EXPECT_FLOAT_EQ(paddle.transform().position().x, c.x);
    EXPECT_FLOAT_EQ(paddle.transform().position().y, -6) << "only x moves";
    rt::Input::Get().SetAxis("Horizontal", 0);
    // The cases share one scene, so the old paddle and target go, with a frame for the removal,
    // before the next pair is made.
    rt::Component::Destroy(paddle.gameObject());
    rt::Component::Destroy(target);
    driver.Step();
  }
}

// The bottom strip takes objects of its target tags back to the pool and leaves the rest.
TEST_F(TurtleFieldPieces, TheBottomStripTakesOffOnlyItsTargetTags) {
  auto& strip = Make("strip").AddComponent<DeadArea>();
  strip.targetTags = {"Coin", "Enemy"};
  driver.Step();
  const std::pair<const char*, bool> cases[] = {{"Coin", true}, {"Enemy", true}, {"Player", false}, {"Untagged", false}};
  for (const auto& [tag, takenOff] : cases) {
    SCOPED_TRACE(tag);
    // The lambda gets its own string because C++17 does not let it capture a structured binding by
    // name, and the template's builder runs later, in Spawn.
    rt::Prefab thing(tag, [tag = std::string(tag)](rt::GameObject& o) {
      o.SetTag(tag);
      o.AddComponent<rt::CircleCollider2D>().radius = 0.2f;
    });
    auto& o = engine.pool().Spawn(thing, {0, 0});
    // The handlers are called directly, without physics. For a target tag the second call meets an
    // object already returned to the pool and must change nothing.
    strip.OnTriggerEnter2D(*o.GetComponent<rt::Collider2D>());
    rt::Collision2D hit;
    hit.gameObject = &o;
    strip.OnCollisionEnter2D(hit);  // a solid contact takes it off the same way
    EXPECT_EQ(engine.pool().IsSpawned(o), !takenOff);
  }
}

}  // namespace
