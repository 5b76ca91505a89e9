/*
 * Runs a minigame's pooled objects, namely obstacles, coins and timed effects, through spawning,
 * contact, expiry and return to the pool. Contact comes in two ways: Shoot sends a moving body
 * through the physics, while From builds a bare collision record that a test hands to the handler
 * itself. Time passes as the driver steps frames, so limits are tested by running just short of
 * them and then past them. Since pooled objects are reused, tests also spawn again to see that
 * listeners and timers start afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "minigame/AutoDespawner.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/ObstacleObject.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"

namespace {

class SharedObjectsTest : public ::testing::Test, public SceneFixture {
 protected:
  std::vector<std::string> log;
  rt::Prefab swapTemplate{"Flower", [](rt::GameObject& o) { o.AddComponent<AutoDespawner>(); }};
  // The build function captures the fixture and gives each obstacle the address of its
  // swapTemplate, so replacements can be counted by that template. The box goes on before
  // ObstacleObject, whose obstacleCollider the tests read without setting it.
  rt::Prefab obstacleTemplate{"Rock", [this](rt::GameObject& o) {
                                o.SetTag("Enemy");
                                o.AddComponent<rt::BoxCollider2D>().size = {1, 1};
                                auto& ob = o.AddComponent<ObstacleObject>();
                                ob.objectToSwap = &swapTemplate;
                              }};

  void TearDown() override { EventController::ClearAll(); }

  // The listeners are added after every spawn because an obstacle taken from the pool again starts
  // with none.
  ObstacleObject& SpawnObstacle(rt::Vec3 at, bool hasLifeTime = false, float life = 5) {
    auto& o = engine.pool().Spawn(obstacleTemplate, at);
    auto& ob = *o.GetComponent<ObstacleObject>();
    ob.hasLifeTime = hasLifeTime;
    ob.obstacleLife = life;
    ob.AddDamageListener([this] { log.push_back("damage"); });
    ob.AddObstacleDeadListener([this] { log.push_back("dead"); });
    return ob;
  }
  // A "Player" ball that flies right through y = 0 from x = -3.
  rt::GameObject& Shoot() {
    auto& ball = Make("player", {-3, 0});
    ball.SetTag("Player");
    auto& rb = ball.AddComponent<rt::Rigidbody2D>();
    // Without gravity the ball stays on y = 0 and meets the obstacle squarely.
    rb.SetGravityScale(0);
    ball.AddComponent<rt::CircleCollider2D>().radius = 0.25f;
    // The box reaches to x = -0.5 and the ball has radius 0.25, so contact comes at x = -0.75,
    // about 0.225 s after the shot.
    rb.SetVelocity({10, 0});
    return ball;
  }
  // Fills in just the other object, from which the handlers can read the tag; the remaining fields
  // keep their defaults.
  static rt::Collision2D From(rt::GameObject& other) {
    rt::Collision2D c;
    c.gameObject = &other;
    return c;
  }
};

TEST_F(SharedObjectsTest, AFreshObstacleIsHarmlessForOneSecondThenHurtsOnceAndLeaves) {
  auto& ob = SpawnObstacle({0, 0});
  driver.RunFor(0.2);
  auto& early = Shoot();
  // At speed 10 the ball gets from -3 to about 3 in this time, and the total of 0.8 s stays below
  // the second at which the obstacle arms.
  driver.RunFor(0.6);
  EXPECT_GT(early.transform().position().x, 2.0f) << "flew through the disarmed obstacle";
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(engine.pool().IsSpawned(ob.gameObject()));
  // Takes the first ball out of the scene, so what is logged later can come from the second one
  // alone.
  early.SetActive(false);

  driver.RunFor(0.3);  // past its first second
  auto& late = Shoot();
  // Contact after about 0.225 s leaves some 0.275 s, enough to cover the 0.15 s until the obstacle
  // returns to the pool.
  driver.RunFor(0.5);
  EXPECT_LT(late.transform().position().x, 0.0f) << "bounced off the armed obstacle";
  EXPECT_EQ(log, (std::vector<std::string>{"damage", "dead"}));
  EXPECT_FALSE(ob.obstacleCollider->enabled()) << "harmless while it leaves";
  EXPECT_FALSE(engine.pool().IsSpawned(ob.gameObject())) << "back in the pool 0.15 s later";

  // Taken again, it starts over with no callbacks and disarmed.
  auto& again = *engine.pool().Spawn(obstacleTemplate, {0, 0}).GetComponent<ObstacleObject>();
  EXPECT_EQ(&again, &ob);
  EXPECT_EQ(again.OnDamageAdded.ListenerCount() + again.OnObstacleDead.ListenerCount(), 0u);
  EXPECT_FALSE(again.obstacleCollider->enabled());
}

// The two times of an obstacle, to the frame: armed at 1.0 s after it is taken, back in the
// pool 0.15 s after a hit (the first frame at or after each due time).
TEST_F(SharedObjectsTest, ObstacleArmsAtOneSecondAndReturnsAFifteenthAfterAHit) {
  auto& ob = SpawnObstacle({0, 0});
  const double taken = engine.time();
  ASSERT_TRUE(driver.RunUntil([&] { return ob.obstacleCollider->enabled(); }, 3));
  const double frame = rt::Time::deltaTime();
  // The 1e-6 allows for rounding in the summed frame times.
  EXPECT_GE(engine.time() - taken, 1.0 - 1e-6);
  EXPECT_LT(engine.time() - taken, 1.0 + frame);

  // The player stands away from the obstacle and has no collider. The hit is the handler call
  // below, so its time is known exactly.
  auto& player = Make("player", {5, 5});
  player.SetTag("Player");
  ob.OnCollisionEnter2D(From(player));
  const double hit = engine.time();
  ASSERT_TRUE(driver.RunUntil([&] { return !engine.pool().IsSpawned(ob.gameObject()); }, 3));
  EXPECT_GE(engine.time() - hit, 0.15 - 1e-6);
  EXPECT_LT(engine.time() - hit, 0.15 + frame);
}

TEST_F(SharedObjectsTest, AnExpiringObstacleReportsItsEndButNoDamage) {
  auto& ob = SpawnObstacle({0, 0}, true, 2.0f);
  driver.RunFor(1.9);
  EXPECT_TRUE(log.empty());
  driver.RunFor(0.2);
  EXPECT_EQ(log, std::vector<std::string>{"dead"});
  // The end is reported at 2 s, and this extra time lets the obstacle finish leaving.
  driver.RunFor(0.2);
  EXPECT_FALSE(engine.pool().IsSpawned(ob.gameObject()));
}

TEST_F(SharedObjectsTest, APermissionChangeTurnsEveryObstacleIntoItsReplacement) {
  auto& parent = Make("field", {10, 0});
  auto& o = engine.pool().Spawn(obstacleTemplate, {12, 3}, rt::Quat::Identity(), &parent.transform());
  o.GetComponent<ObstacleObject>()->AddObstacleDeadListener([this] { log.push_back("dead"); });
  driver.Step();
  // No frame runs between this call and the checks: the end is reported and the flower spawned
  // within the call itself.
  EventController::ChangeObstaclePermit(false);
  EXPECT_EQ(log, std::vector<std::string>{"dead"});
  auto* flower = scene->FindComponent<AutoDespawner>();
  ASSERT_NE(flower, nullptr);
  EXPECT_EQ(flower->transform().parent(), &parent.transform());
  // The spawn position was a world one, so under the parent at x = 10 the local x is 12 - 10 = 2.
  // The replacement takes over both place and parent.
  EXPECT_EQ(flower->transform().localPosition(), (rt::Vec3{2, 3, 0}));
  driver.RunFor(0.2);
  EXPECT_FALSE(o.activeSelf());
  EventController::ChangeObstaclePermit(true);
  EXPECT_EQ(engine.pool().SpawnedCount(swapTemplate), 1u) << "a returned obstacle no longer listens";
  // With the 0.2 s above, 5.2 s have passed since the flower appeared.
  driver.RunFor(5.0);
  EXPECT_EQ(engine.pool().SpawnedCount(swapTemplate), 0u) << "the replacement leaves after the default 5 s";
}

TEST_F(SharedObjectsTest, CoinsReactToThePlayerOnlyAndTheMascotCoinLeavesByItself) {
  rt::Prefab coinTemplate("Coin", [](rt::GameObject& o) { o.AddComponent<Coin>(); });
  rt::Prefab pemoTemplate("Pemo", [](rt::GameObject& o) { o.AddComponent<CoinPemo>().pemoLifeTime = 2; });
  auto& player = Make("player");
  player.SetTag("Player");
  auto& other = Make("paddle");
  other.SetTag("Paddle");

  auto& coin = *engine.pool().Spawn(coinTemplate, {}).GetComponent<Coin>();
  coin.OnCollisionEnter2D(From(other));
  EXPECT_TRUE(engine.pool().IsSpawned(coin.gameObject()));
  // The trigger handler receives a collider instead of a collision record, so the player gets one
  // here to be passed in.
  coin.OnTriggerEnter2D(player.AddComponent<rt::CircleCollider2D>());
  EXPECT_FALSE(engine.pool().IsSpawned(coin.gameObject())) << "a trigger overlap collects like a collision";

  auto& pemo = *engine.pool().Spawn(pemoTemplate, {}).GetComponent<CoinPemo>();
  int collected = 0;
  pemo.AddListener([&] { ++collected; });
  driver.RunFor(1.9);
  EXPECT_TRUE(engine.pool().IsSpawned(pemo.gameObject()));
  driver.RunFor(0.2);
  EXPECT_FALSE(engine.pool().IsSpawned(pemo.gameObject()));
  EXPECT_EQ(collected, 0);
  // Expiry drops the listener without calling it.
  EXPECT_EQ(pemo.onGetCoinEvent.ListenerCount(), 0u);

  auto& again = *engine.pool().Spawn(pemoTemplate, {}).GetComponent<CoinPemo>();
  // A timer left at its old value, past the limit of 2, would make the reused coin expire at once.
  EXPECT_EQ(again.currentLifeTime, 0.0f);
  again.AddListener([&] { ++collected; });
  again.OnCollisionEnter2D(From(player));
  // Had the listener from the first use survived on the coin, the count would be 2.
  EXPECT_EQ(collected, 1);
  EXPECT_FALSE(engine.pool().IsSpawned(again.gameObject()));
}

TEST_F(SharedObjectsTest, AutoDespawnerReturnsItsObjectAfterTheDefaultFiveSeconds) {
  rt::Prefab puff("Puff", [](rt::GameObject& o) { o.AddComponent<AutoDespawner>(); });
  auto& o = engine.pool().Spawn(puff, {});
  driver.RunFor(4.9);
  EXPECT_TRUE(engine.pool().IsSpawned(o));
  driver.RunFor(0.2);
  EXPECT_FALSE(engine.pool().IsSpawned(o));
  // The result is not kept: the test relies on the pool handing out the object it just took back,
  // so that o is the one in use.
  engine.pool().Spawn(puff, {});
  driver.RunFor(2);
  // Only 2 of the 5 seconds have passed, so the timer cannot account for the return.
  o.SendMessage("Despawn");
  EXPECT_FALSE(engine.pool().IsSpawned(o)) << "the message returns it at once";
}

}  // namespace
