/*
 * Runs the duck mini-game in a simulated scene with real physics and checks bounces, breaking
 * platforms, lives, obstacles, the camera and the two tower builders. Tests that need a duck call
 * Build, which wires the controller, starts play and steps the driver until the first duck exists;
 * Duck() and Vy() rely on that. The controller's events append words to log, so a test can tell
 * both what happened and how often. TowerTest reuses the templates but makes its own controller
 * and spawner through BuildTower, leaving game null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "economy/Item_Collection.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Bebek.h"
#include "minigame/animals/CameraFollow.h"
#include "minigame/animals/EdgeArea.h"
#include "minigame/animals/LevelGenerator.h"
#include "minigame/animals/MiniGameController_Bebek.h"
#include "minigame/animals/Platform.h"
#include "minigame/animals/PlatformSpawner.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"

using rt::Vec2;
using rt::Vec3;

namespace {

// A duck field with real physics: one-way platforms whose origin is their top, a duck whose
// origin is its feet, the controller, and a "Respawn" floor far below.
class BebekTest : public ::testing::Test, public SceneFixture {
 protected:
  // The box is 0.3 high and centred 0.15 below the origin, so its top edge is at -0.15 + 0.15 = 0.
  // A platform made at y = -2 is therefore landed on at exactly y = -2, which the height checks
  // rely on.
  static void Ledge(rt::GameObject& o, float width = 1.4f) {
    auto& box = o.AddComponent<rt::BoxCollider2D>();
    box.size = {width, 0.3f};
    box.offset = {0, -0.15f};
    box.oneWay = true;
  }
  // A radius of 0.4 around a centre 0.4 up puts the lowest point at the origin, so the duck's
  // position can be compared directly with a platform's.
  rt::Prefab duckTemplate{"Bebek", [](rt::GameObject& o) {
                            o.SetTag("Player");
                            o.AddComponent<rt::Rigidbody2D>().SetFreezeRotation(true);
                            auto& c = o.AddComponent<rt::CircleCollider2D>();
                            c.radius = 0.4f;
                            c.offset = {0, 0.4f};
                            c.sharedMaterial = {0, 0};
                            o.AddComponent<Bebek>().moveSpeed = 0.1f;
                          }};
  rt::Prefab obstacleTemplate{"Spike", [](rt::GameObject& o) {
                                o.SetTag("Enemy");
                                auto& b = o.AddComponent<rt::BoxCollider2D>();
                                b.size = {0.7f, 0.7f};
                                b.isTrigger = true;
                                o.AddComponent<ObstacleObject>();
                              }};
  rt::Prefab breakingTemplate{"Breaking", [](rt::GameObject& o) {
                                o.SetTag("BreakPlatform");
                                Ledge(o);
                                // The controller is created inside the lambda, so each run of it
                                // gets its own state machine. "Break" does not loop and lasts 0.3,
                                // after which "Broken" follows; the waits in the breaking test are
                                // chosen around that length.
                                auto machine = std::make_shared<rt::AnimatorController>();
                                machine->states = {{"Idle", "", {"idle", 1, true}, 1, ""},
                                                   {"Break", "", {"break", 0.3f, false}, 1, "Broken"},
                                                   {"Broken", "", {"broken", 1, true}, 1, ""}};
                                o.AddComponent<rt::Animator>().SetController(machine);
                                o.AddComponent<Platform_False>();
                              }};
  rt::Prefab solidTemplate{"Solid", [](rt::GameObject& o) {
                             o.SetTag("JumpPlatform");
                             Ledge(o);
                             o.AddComponent<Platform_True>();
                           }};
  // Null until Build has run. The component belongs to the scene's "controller" object; this is
  // only a borrowed pointer.
  MiniGameController_Bebek* game = nullptr;
  std::vector<std::string> log;

  // The handlers are held statically, outside the fixture, so they are cleared here to keep one
  // test's handlers from being called in the next.
  void TearDown() override { EventController::ClearAll(); }

  // Returns the component so that a test can set jumpForce on the same line that places the
  // platform.
  Platform_True& Solid(Vec3 at, float width = 1.4f) {
    auto& o = Make("platform", at);
    o.SetTag("JumpPlatform");
    Ledge(o, width);
    return o.AddComponent<Platform_True>();
  }

  // The controller in play, its first duck at `start`.
  void Build(Vec3 start = {0, 0, 0}) {
    auto& floor = Make("floor", {0, -20});
    floor.SetTag("Respawn");
    auto& box = floor.AddComponent<rt::BoxCollider2D>();
    // Centred on -20 and 1 high, its top is at y = -19.5. A duck put at that height touches it at
    // once.
    box.size = {40, 1};
    box.isTrigger = true;
    auto& startPos = Make("start", start);
    // Made inactive so that every field and listener is in place before SetActive(true) lets the
    // controller run.
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameController_Bebek>();
    game->maxTime = 60;
    game->startLife = 3;
    game->bebekTemplate = &duckTemplate;
    game->playerStartPos = &startPos.transform();
    game->onDeadEvent.AddListener([this] { log.push_back("dead"); });
    game->onGetObstacleEvent.AddListener([this] { log.push_back("obstacle"); });
    game->onGetBiscuitEvent.AddListener([this] { log.push_back("biscuit"); });
    o.SetActive(true);
    driver.Step();
    game->StartPlay();
    // Just over three seconds: long enough for the duck to appear, short enough that it is still
    // close to its start when the test goes on.
    driver.RunFor(3.05);  // the first duck
  }
  // Dereferences without a check. After a loss currentBebek() is null until the next duck comes,
  // so tests assert on it before calling this again.
  Bebek& Duck() { return *game->currentBebek(); }
  float Vy() { return Duck().bebekRigidbody->velocity().y; }
};

TEST_F(BebekTest, ADuckBouncesOnlyWhenItComesDownOntoASolidPlatform) {
  Solid({0, -2}).jumpForce = 8;
  Build({0, 0});
  // Falling from 2 units above: lands on the top and leaves at the platform's jump force.
  float highestAfterLanding = -1e9f;
  bool landed = false;
  for (int i = 0; i < 90; ++i) {
    driver.Step();
    // The margin of 0.5 allows for gravity having already slowed the duck by the time the step
    // ends. Heights count only from this moment, otherwise the starting height of 0 would enter
    // the maximum.
    if (std::fabs(Vy() - 8) < 0.5f) landed = true;
    if (landed) highestAfterLanding = std::max(highestAfterLanding, Duck().transform().position().y);
  }
  ASSERT_TRUE(landed) << "bounced at jump force 8";
  // With v = 8 the rise is 64 / 19.62 = 3.26, so the peak is near y = 1.26, higher than where the
  // fall began.
  EXPECT_NEAR(highestAfterLanding, -2 + 8 * 8 / (2 * 9.81f), 0.25f) << "rose v²/2g above the top";
  EXPECT_EQ(game->lastJumpPlatformPosition, (Vec3{0, -2, 0}));

  // Thrown up from below through another platform: passes it, and is not bounced by it.
  Solid({5, 2}).jumpForce = 20;
  Duck().transform().SetPosition({5, 0, 0});
  // A speed of 7 carries the duck 49 / 19.62 = 2.5 up, half a unit past the platform at 2. It
  // would come down onto it after about 1.03 seconds and then rightly bounce at 20, so the loop
  // must stay shorter than that.
  Duck().bebekRigidbody->SetVelocity({0, 7});
  float highest = -1e9f;
  for (int i = 0; i < 50; ++i) {
    driver.Step();
    highest = std::max(highest, Duck().transform().position().y);
    ASSERT_LT(Vy(), 7.1f) << "never given the platform's jump force of 20 on the way up";
  }
  EXPECT_GT(highest, 2.0f) << "rose through the platform";
  EXPECT_EQ(game->lastJumpPlatformPosition, (Vec3{5, 2, 0})) << "touched on the way through";
}

TEST_F(BebekTest, ABreakingPlatformGivesWayAfterItsBreakAnimation) {
  Build({0, 0});
  auto& breaking = engine.pool().Spawn(breakingTemplate, {0, -1.5f});
  // Stops within 0.05 above the platform's top, so the waits that follow are measured from about
  // the moment of landing.
  ASSERT_TRUE(driver.RunUntil([&] { return Duck().transform().position().y < -1.45f; }, 2));
  driver.RunFor(0.1);  // it lands and stands: no bounce
  EXPECT_NEAR(Duck().transform().position().y, -1.5f, 0.05f);
  EXPECT_NEAR(Vy(), 0.0f, 0.05f);
  EXPECT_TRUE(engine.pool().IsSpawned(breaking));
  // Together with the 0.1 before, this makes 0.35 since landing, just past the 0.3 that "Break"
  // lasts. The earlier check at 0.1 falls inside the animation, when the platform must still hold.
  driver.RunFor(0.25);
  EXPECT_FALSE(engine.pool().IsSpawned(breaking)) << "back in the pool once 'Break' has played";
  // Half a second of free fall covers about 1.2 units, taking the duck from -1.5 to around -2.7.
  driver.RunFor(0.5);
  EXPECT_LT(Duck().transform().position().y, -2.0f) << "and the duck falls";
  EXPECT_EQ(game->lastJumpPlatformPosition, (Vec3{})) << "a breaking platform is no landing";

  // Taken again, it stands whole until touched.
  auto& again = engine.pool().Spawn(breakingTemplate, {10, 0});
  // At x = 10 it is out of the duck's path. One second is over three times the length of "Break",
  // so a platform that started breaking without a touch would be back in the pool by now.
  driver.RunFor(1);
  EXPECT_TRUE(engine.pool().IsSpawned(again));
}

TEST_F(BebekTest, ALostDuckCostsALifeAndComesBackOnTheLastPlatformItLandedOn) {
  Build({0, 0});
  // Lost before ever landing: back at the start.
  ASSERT_TRUE(driver.RunUntil([&] { return !log.empty(); }, 3)) << "falls to the Respawn floor";
  EXPECT_EQ(log, std::vector<std::string>{"dead"});
  EXPECT_EQ(game->lives(), 2);
  // 0.95 and then 0.1 bracket the one-second wait: no duck just before it, a new one just after.
  driver.RunFor(0.95);
  EXPECT_EQ(game->currentBebek(), nullptr) << "gone, and not back before a second";
  driver.RunFor(0.1);
  ASSERT_NE(game->currentBebek(), nullptr);
  EXPECT_NEAR(Duck().transform().position().y, 0.0f, 0.1f) << "made at the start";
  EXPECT_FALSE(Duck().canMove());
  // The duck is at most about 0.05 old here, so this check comes at roughly 0.4 and the next at
  // 0.6, on either side of the half second without steering.
  driver.RunFor(0.35);
  EXPECT_FALSE(Duck().canMove());
  driver.RunFor(0.2);
  EXPECT_TRUE(Duck().canMove()) << "steerable half a second after it comes back";

  // Landed on a platform, then lost: back standing on that platform.
  Solid({3, -3});
  Duck().transform().SetPosition({3, -2, 0});
  driver.RunFor(0.4);
  EXPECT_EQ(game->lastJumpPlatformPosition, (Vec3{3, -3, 0}));
  // This is the height of the floor's top, so the loss comes at once. The 1.2 seconds then cover
  // the one-second wait and leave the new duck a moment in play.
  Duck().transform().SetPosition({3, -19.5f, 0});
  driver.RunFor(1.2);
  EXPECT_EQ(game->lives(), 1);
  ASSERT_NE(game->currentBebek(), nullptr);
  EXPECT_NEAR(Duck().transform().position().x, 3.0f, 1e-3f);
  // Only a lower bound is checked afterwards, because a solid platform may already have thrown the
  // duck upwards.
  driver.RunFor(0.3);
  EXPECT_GT(Duck().transform().position().y, -3.01f) << "it stands on the platform, not inside it";
}

// Both calls come before any step, and the second still reaches the duck through currentBebek().
// Starting at y = 5 keeps the floor far away, so no other loss can enter the count.
TEST_F(BebekTest, TwoLossesInOneStepCostOneLife) {
  Build({0, 5});
  Duck().Despawn();
  Duck().Despawn();
  driver.Step();
  EXPECT_EQ(game->lives(), 2);
  EXPECT_EQ(log, std::vector<std::string>{"dead"});
}

TEST_F(BebekTest, ObstaclesHurtAVulnerableDuckOnlyAndLeaveOnContactEither) {
  // 20 wide, it reaches from x = -10 to 10 and carries the duck at both spike positions.
  Solid({0, -1}, 20);
  Build({0, 0});
  for (bool invulnerable : {true, false}) {
    SCOPED_TRACE(invulnerable);
    log.clear();
    Duck().SetInvulnerable(invulnerable);
    int livesBefore = game->lives();
    // The spike spans y = -0.75 to -0.05, and a duck standing at -1 spans -1 to -0.2, so they
    // overlap once the duck is moved there. Each case uses its own side, 4 or -4, so what is left
    // of the first spike cannot affect the second.
    auto& spike = engine.pool().Spawn(obstacleTemplate, {invulnerable ? 4.0f : -4.0f, -0.4f});
    driver.RunFor(1.1);  // armed after its first second
    Duck().transform().SetPosition({invulnerable ? 4.0f : -4.0f, -1, 0});
    driver.RunFor(0.3);
    // Leaving may show in two ways: the spike is back in the pool, or it is still spawned with its
    // collider switched off.
    EXPECT_FALSE(engine.pool().IsSpawned(spike) && spike.GetComponent<rt::Collider2D>()->enabled());
    EXPECT_EQ(game->lives(), livesBefore - (invulnerable ? 0 : 1));
    EXPECT_EQ(log.empty(), invulnerable);
  }
}

// The follower gets a bare object with the "Player" tag; no Bebek component is needed.
TEST_F(BebekTest, TheCameraClimbsWithTheDuckAndNeverComesDown) {
  auto& cam = Make("camera", {0, 0, -10});
  auto& follow = cam.AddComponent<CameraFollow>();
  follow.offsetPos = {0, -2, 0};
  driver.Step();
  EXPECT_EQ(cam.transform().position(), (Vec3{0, 0, -10})) << "no duck yet: nothing";
  auto& duck = Make("duck", {1, -5});
  duck.SetTag("Player");
  // The target height is the duck's y minus the offset of -2, taken only when it is higher than
  // the camera: 1 gives 3 and 4 gives 6, while -10 would give -8 and leaves it at 6. The duck's x
  // of 1 never reaches the camera.
  for (auto [y, expected] : {std::pair{-5.0f, 0.0f}, {1.0f, 3.0f}, {4.0f, 6.0f}, {-10.0f, 6.0f}, {5.0f, 7.0f}}) {
    duck.transform().SetPosition({1, y, 0});
    driver.Step();
    EXPECT_EQ(cam.transform().position(), (Vec3{0, expected, -10})) << "duck at " << y;
  }
}

// A tower spawner under a controller whose mascot record says whether it was ever collected.
class TowerTest : public BebekTest {
 protected:
  rt::Prefab coinTemplate{"Coin", [](rt::GameObject& o) {
                            o.SetTag("Coin");
                            o.AddComponent<Coin>();
                          }};
  // The long lifetime keeps a mascot coin counted as spawned while the test polls for it.
  rt::Prefab pemoTemplate{"Pemo", [](rt::GameObject& o) { o.AddComponent<CoinPemo>().pemoLifeTime = 100; }};
  Item_Collection pemo;
  PlatformSpawner* spawner = nullptr;

  // Drives the spawner directly, without StartPlay. The tower stands at y = -3, the height from
  // which the first gap is measured.
  void BuildTower(int collected, int platforms) {
    pemo.CollectionTotal.SetValue(collected);
    auto& o = scene->CreateObject("tower", nullptr, false);
    o.transform().SetPosition({0, -3, 0});
    auto& c = o.AddComponent<MiniGameController_Bebek>();
    c.pemoCollectionData = &pemo;
    spawner = &o.AddComponent<PlatformSpawner>();
    spawner->numberOfPlatforms = platforms;
    spawner->firstSpawnDelay = 0.5f;
    spawner->maxSpawnDelay = 0.1f;
    spawner->minPemoIndex = 10;
    spawner->platformTemplates = {&solidTemplate, &breakingTemplate};
    spawner->obstacleTemplate = &obstacleTemplate;
    spawner->coinTemplate = &coinTemplate;
    spawner->pemoCoinTemplate = &pemoTemplate;
    spawner->gameController = &c;
    o.SetActive(true);
    driver.Step();
  }
  // Sorting by height gives the order of placement, as each thing is meant to stand above the one
  // before.
  std::vector<Vec3> Placed() {
    std::vector<Vec3> at;
    for (auto& o : scene->objects())
      if (engine.pool().IsSpawned(*o)) at.push_back(o->transform().position());
    std::sort(at.begin(), at.end(), [](Vec3 a, Vec3 b) { return a.y < b.y; });
    return at;
  }
};

TEST_F(TowerTest, EveryThingStandsHigherThanTheOneBeforeWithinTheBand) {
  BuildTower(0, 60);
  spawner->StartSpawn();
  driver.RunFor(0.4);
  EXPECT_TRUE(Placed().empty()) << "nothing before the first delay";
  driver.RunFor(0.15);
  std::vector<Vec3> at = Placed();
  ASSERT_GE(at.size(), 60u);
  EXPECT_LT(at.size(), 120u) << "each step places one or two things";
  float previous = -3;
  std::size_t coins = engine.pool().SpawnedCount(coinTemplate), spikes = engine.pool().SpawnedCount(obstacleTemplate);
  // A low bound on purpose: about 30 of 60 steps are expected to place one, so chance alone should
  // hardly ever fail it.
  EXPECT_GT(coins + spikes, 5u) << "about half the steps place a free object";
  for (Vec3 p : at) {
    EXPECT_GE(p.y - previous, 0.2f - 1e-4f);
    EXPECT_LE(p.y - previous, 1.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.x), 3.0f);
    previous = p.y;
  }
  EXPECT_TRUE(spawner->isSpawning);
  std::size_t before = at.size();
  driver.RunFor(1.0);
  EXPECT_GT(Placed().size(), before) << "timed steps go on";
  spawner->StopSpawn();
  before = Placed().size();
  driver.RunFor(1.0);
  EXPECT_EQ(Placed().size(), before);
}

TEST_F(TowerTest, TheMascotCoinComesFromTheTenthTimedStepOnAndOnlyOnce) {
  // The order matters. The pool's count covers both towers, so a mascot coin left from the
  // collected case would be counted in the other one.
  for (int collected : {0, 1}) {
    SCOPED_TRACE(collected);
    BuildTower(collected, 50);
    int firstPemoStep = -1;
    spawner->StartSpawn();
    driver.RunFor(0.5);
    // The index of 60 is the goal; 400 steps are a limit that ends the loop if spawning stalls.
    for (int i = 0; i < 400 && spawner->currentSpawnIndex < 60; ++i) {
      driver.Step();
      if (firstPemoStep < 0 && engine.pool().SpawnedCount(pemoTemplate) > 0) firstPemoStep = spawner->currentSpawnIndex;
    }
    if (collected == 0) {
      EXPECT_EQ(firstPemoStep, -1) << "never, if the mascot was never collected";
    } else {
      EXPECT_GE(firstPemoStep, 10);
      EXPECT_EQ(engine.pool().SpawnedCount(pemoTemplate), 1u);
    }
    // Switches this tower off before the next round builds another under the same name.
    scene->Find("tower")->SetActive(false);
  }
}

// The stand-alone pieces: a one-off tower of new copies, and a body steered by the axis.
TEST_F(BebekTest, TheLevelGeneratorStacksNewCopiesAndThePlayerKeepsItsFall) {
  auto& gen = Make("generator", {0, 2, 3}).AddComponent<LevelGenerator>();
  gen.platformTemplate = &solidTemplate;
  gen.numberOfPlatforms = 30;
  driver.Step();
  std::vector<Vec3> at;
  for (auto& o : scene->objects())
    if (o->GetComponent<Platform_True>()) at.push_back(o->transform().position());
  ASSERT_EQ(at.size(), 30u);
  EXPECT_EQ(engine.pool().SpawnedCount(solidTemplate), 0u) << "new objects, not pooled copies";
  float previous = 2;
  // Not sorted, unlike Placed(): the scene's own object order must already run upwards from the
  // generator at y = 2.
  for (Vec3 p : at) {
    EXPECT_GE(p.y - previous, 0.2f - 1e-4f);
    EXPECT_LE(p.y - previous, 1.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.x), 3.0f);
    EXPECT_EQ(p.z, 3.0f);
    previous = p.y;
  }

  auto& body = Make("player", {20, 0});
  auto& rb = body.AddComponent<rt::Rigidbody2D>();
  body.AddComponent<rt::CircleCollider2D>();
  body.AddComponent<Player>().movementSpeed = 4;
  // Half an axis to the left at speed 4 gives -2. Half a second of gravity adds about -4.9
  // vertically, which would be lost if steering overwrote the whole velocity.
  rt::Input::Get().SetAxis("Horizontal", -0.5f);
  driver.RunFor(0.5);
  // The input object is shared between tests and this fixture's TearDown does not reset axes, so
  // it is done here.
  rt::Input::Get().SetAxis("Horizontal", 0);
  EXPECT_NEAR(rb.velocity().x, -2.0f, 1e-4f);
  EXPECT_LT(rb.velocity().y, -3.0f) << "gravity still pulls";
}

}  // namespace
