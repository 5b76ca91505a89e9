/*
 * Plays the butterfly mini-game in a small scene and checks steering, the spawner's pacing,
 * scoring, and bees with their swap into other objects. The controller brings in the butterfly
 * about 3 s into the intro, and StartPlay frees the one that exists by then, so tests wait before
 * starting and before using it. The spawner runs on its own through StartSpawn and StopSpawn and
 * leaves its record in the trace, which the tests parse for times, kinds and indexes. Objects come
 * from a pool, so gone means no longer spawned rather than destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FieldTemplates.h"
#include "SceneFixture.h"
#include "economy/Item_Collection.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/animals/Bee.h"
#include "minigame/animals/KupuKupu.h"
#include "minigame/animals/MiniGameController_KupuKupu.h"
#include "minigame/animals/SpawnManager.h"
#include "minigame/animals/VerticalMoveMotor.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"
#include "platform/runtime/Trace.h"

using rt::Vec3;

namespace {

// The name Dead matters: a stung bee's state is recognised by it later. Each call builds a fresh
// machine, so bees do not share one.
std::shared_ptr<rt::AnimatorController> BeeMachine() {
  auto c = std::make_shared<rt::AnimatorController>();
  c->states = {{"Fly", "", {"fly", 0.5f, true}, 1, ""}, {"Dead", "", {"dead", 0.5f, false}, 1, ""}};
  return c;
}

// A butterfly field with real physics: the butterfly (a trigger on a body of its own,
// tagged "Player") starts at (0, -3); the spawner's parent sits at (0, 4).
class KupuKupuTest : public ::testing::Test, public SceneFixture {
 protected:
  Item_Collection pemoCollection;
  rt::Prefab kupuTemplate{"KupuKupu", [](rt::GameObject& o) {
                            o.SetTag("Player");
                            o.AddComponent<rt::Rigidbody2D>().SetGravityScale(0);
                            auto& c = o.AddComponent<rt::CircleCollider2D>();
                            c.radius = 0.3f;
                            c.isTrigger = true;
                            o.AddComponent<KupuKupu>().moveSpeed = 0.1f;
                          }};
  // Has a motor but no Bee component, which is how a replacement is told from a bee when the scene
  // is searched.
  rt::Prefab flowerTemplate{"Flower", [](rt::GameObject& o) { o.AddComponent<VerticalMoveMotor>(); }};
  // The bee stands still so that it stays where a test puts it. The pointer to flowerTemplate is
  // taken when a bee is built, by which time the fixture's members all exist.
  rt::Prefab beeTemplate{"Bee", [this](rt::GameObject& o) {
                           o.SetTag("Enemy");
                           o.AddComponent<rt::CircleCollider2D>().radius = 0.3f;
                           o.AddComponent<VerticalMoveMotor>().moveSpeed = 0;
                           auto& animator = o.AddComponent<rt::Animator>();
                           animator.SetController(BeeMachine());
                           auto& bee = o.AddComponent<Bee>();
                           bee._beeAnimator = &animator;
                           bee.objectToSwap = &flowerTemplate;
                         }};
  rt::Prefab coinTemplate = TestCoin(0.3f);
  rt::Prefab pemoTemplate{"Pemo", [](rt::GameObject& o) {
                            o.SetTag("Pemo");
                            o.AddComponent<rt::CircleCollider2D>().radius = 0.3f;
                            o.AddComponent<CoinPemo>();
                          }};
  MiniGameController_KupuKupu* game = nullptr;
  SpawnManager* spawner = nullptr;
  rt::GameObject* parent = nullptr;
  std::vector<std::string> log;

  void TearDown() override {
    EventController::ClearAll();
    rt::Input::Get().ResetAll();
    // Switched off here too because a failed ASSERT leaves a test before its own clean-up.
    rt::Trace::KeepInMemory(false);
  }

  static std::shared_ptr<SpawnTemplate> Group(std::vector<std::pair<const rt::Prefab*, Vec3>> items) {
    auto g = std::make_shared<SpawnTemplate>();
    for (auto& [prefab, at] : items) g->Objects.push_back({at, prefab});
    return g;
  }

  void Build(int maxTime = 60, float maxSpawnDelay = 3) {
    auto& start = Make("start", {0, -3, 0});
    auto& area = Make("area");
    parent = &Make("spawned", {0, 4, 0});

    // Controller and spawner are both created inactive and woken at the end, so neither starts
    // before its fields and its links to the other objects are set.
    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameController_KupuKupu>();
    game->maxTime = maxTime;
    game->startLife = 3;
    game->kupuKupuTemplate = &kupuTemplate;
    game->playerStartPos = &start.transform();
    game->gameTransform = &area.transform();
    game->pemoCollectionData = &pemoCollection;
    game->onGetBiscuitEvent.AddListener([this] { log.push_back("biscuit"); });
    game->onGetObstacleEvent.AddListener([this] { log.push_back("obstacle"); });
    game->onGetPemoEvent.AddListener([this] { log.push_back("pemo"); });
    auto& s = scene->CreateObject("spawner", nullptr, false);
    spawner = &s.AddComponent<SpawnManager>();
    spawner->maxSpawnDelay = maxSpawnDelay;
    spawner->firstSpawnDelay = 1;
    spawner->spawnedObjectParent = &parent->transform();
    spawner->gameController = game;
    spawner->spawnTemplate = {Group({{&coinTemplate, {-1, 0, 0}}, {&beeTemplate, {1, 0, 0}}})};
    spawner->pemoTemplate = {Group({{&pemoTemplate, {0, 0, 0}}})};
    o.SetActive(true);
    s.SetActive(true);
    driver.Step();
  }
  // Needs a butterfly on the field, so it is usable from about 3 s after Build.
  KupuKupu& Kupu() { return *game->currentKupuKupu(); }
  // Puts an object of the template in the butterfly's path (spawner space) and lets it touch.
  rt::GameObject& Touch(const rt::Prefab& prefab) {
    Vec3 k = Kupu().transform().position();
    auto& o = engine.pool().Spawn(prefab, {}, rt::Quat::Identity(), &parent->transform());
    // Sets the world position, which overrides the parent's offset of 4 in y and puts the object
    // right on the butterfly. The two steps then let physics report the contact, so the object may
    // already be back in the pool when it is returned.
    o.transform().SetPosition(k);
    driver.Step(2);
    return o;
  }
  std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& l : rt::Trace::Lines()) {
      auto j = nlohmann::json::parse(l);
      if (j["event"] == name) out.push_back(j);
    }
    return out;
  }
};


TEST_F(KupuKupuTest, TheButterflyAppearsAfterThreeSecondsAndSteersByTheAxisOnceStarted) {
  Build();
  driver.RunFor(2.9);
  EXPECT_EQ(game->currentKupuKupu(), nullptr);
  driver.RunFor(0.2);
  ASSERT_NE(game->currentKupuKupu(), nullptr);
  EXPECT_EQ(Kupu().transform().parent(), &scene->Find("area")->transform());
  EXPECT_FALSE(Kupu().canMove());

  auto& input = rt::Input::Get();
  input.SetAxis("Horizontal", 1);
  driver.Step(10);
  EXPECT_EQ(Kupu().transform().position(), (Vec3{0, -3, 0})) << "still until play starts";
  game->StartPlay();
  for (float h : {1.0f, -0.5f, 0.0f}) {
    input.SetAxis("Horizontal", h);
    Vec3 before = Kupu().transform().position();
    driver.Step(10);
    Vec3 after = Kupu().transform().position();
    // Ten frames at full input and speed 0.1 move it 1.0, and at -0.5 they move it -0.5, whatever
    // the frame length.
    EXPECT_NEAR(after.x - before.x, 10 * h * 0.1f, 1e-4f) << "a fixed step per frame";
    EXPECT_EQ(after.y, -3.0f) << "at a fixed height";
  }
  // A followed target places the butterfly outright, at (-60 + 65) * 0.1 = 0.5, whatever its x was
  // before.
  auto& guide = Make("guide", {-60, 9, 0});
  Kupu().SetTargetFollow(&guide.transform());
  driver.Step();
  EXPECT_NEAR(Kupu().transform().position().x, (-60 + 65) * 0.1f, 1e-4f);
}

TEST_F(KupuKupuTest, AStartBeforeTheButterflyAppearsLeavesItStillForTheWholeGame) {
  Build();
  driver.RunFor(1);
  // At 1 s there is no butterfly to release, and the one that appears at 3 s is not released
  // later, so the held axis does nothing for the rest of the run.
  game->StartPlay();
  driver.RunFor(2.5);
  ASSERT_NE(game->currentKupuKupu(), nullptr);
  rt::Input::Get().SetAxis("Horizontal", 1);
  driver.RunFor(2);
  EXPECT_FALSE(Kupu().canMove());
  EXPECT_EQ(Kupu().transform().position().x, 0.0f);
}

TEST_F(KupuKupuTest, TheSpawnerShortensItsIntervalByAFifthOfASecondDownToOne) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  Build(1000);
  game->StartPlay();
  spawner->StartSpawn();
  const double t0 = engine.time();
  driver.RunFor(30);
  auto groups = Events("group_placed");
  ASSERT_GE(groups.size(), 15u);
  EXPECT_NEAR(groups[0]["t"].get<double>() - t0, 1.0, 0.05) << "the first group comes right after the first wait";
  for (std::size_t i = 1; i < groups.size(); ++i) {
    // i = 1 gives 2.8 s, i = 10 gives 1.0 s and later ones stay there; the 15 groups asked for
    // above include five intervals at the floor.
    double expected = std::max(1.0, 3.0 - 0.2 * double(i));  // 2.8 after the first group
    EXPECT_NEAR(groups[i]["t"].get<double>() - groups[i - 1]["t"].get<double>(), expected, 0.04) << "interval " << i;
    EXPECT_EQ(groups[i]["index"].get<int>(), int(i) + 1);
  }
  // Each group is placed in the spawner's space.
  bool sawBee = false;
  for (auto& o : scene->objects())
    if (o->GetComponent<Bee>() && engine.pool().IsSpawned(*o)) {
      sawBee = true;
      EXPECT_EQ(o->transform().parent(), &parent->transform());
      // The template's offset is kept as a local position, so under the parent at (0, 4) the bee
      // stands at (1, 4) in the world.
      EXPECT_EQ(o->transform().localPosition(), (Vec3{1, 0, 0}));
    }
  EXPECT_TRUE(sawBee);
  spawner->StopSpawn();
  const std::size_t stopped = Events("group_placed").size();
  driver.RunFor(3);
  EXPECT_EQ(Events("group_placed").size(), stopped);
}

// Runs 60 seeded games without the mascot collected and 60 with it. Seeding makes the draws repeat
// from run to run, and a new SceneFixture per game gives each its own engine and its own group
// count.
TEST(KupuKupuSpawner, TheMascotGroupComesOnceFromTheFifthGroupOnAndNeverWithoutTheMascotCollected) {
  rt::Trace::KeepInMemory(true);
  int firstAtFive = 0, placedGames = 0;
  const int kSeeds = 60;
  for (int total : {0, 1}) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE(seed);
      SceneFixture f;
      f.engine.random().Seed(std::uint64_t(seed));
      Item_Collection pemo;
      pemo.CollectionTotal.SetValue(total);
      auto& c = f.scene->CreateObject("controller", nullptr, false);
      auto& g = c.AddComponent<MiniGameController_KupuKupu>();
      g.maxTime = 1000;
      g.pemoCollectionData = &pemo;
      auto& s = f.scene->CreateObject("spawner", nullptr, false);
      auto& sp = s.AddComponent<SpawnManager>();
      // One group comes each second from the start, since 1 s is already the floor, so 25 s give
      // about 25 groups, of which some 20 can be the mascot's.
      sp.maxSpawnDelay = 1;
      sp.firstSpawnDelay = 0;
      sp.gameController = &g;
      sp.spawnTemplate = {std::make_shared<SpawnTemplate>()};
      sp.pemoTemplate = {std::make_shared<SpawnTemplate>()};
      c.SetActive(true);
      s.SetActive(true);
      rt::Trace::ClearLines();
      sp.StartSpawn();
      f.driver.RunFor(25);
      int pemoGroups = 0, index = 0;
      for (auto& l : rt::Trace::Lines()) {
        auto j = nlohmann::json::parse(l);
        if (j["event"] == "group_placed" && j["kind"] == "pemo") ++pemoGroups, index = j["index"];
      }
      if (total == 0) {
        EXPECT_EQ(pemoGroups, 0);
        continue;
      }
      EXPECT_LE(pemoGroups, 1);
      if (pemoGroups == 1) {
        EXPECT_GE(index, 5);
        ++placedGames;
        firstAtFive += index == 5;
      }
    }
  }
  // 101 in 300 per group from the fifth: about a third of the games place it at once.
  EXPECT_GT(placedGames, kSeeds * 9 / 10);
  // A chance of 101 in 300 over 60 games expects about 20 at the fifth group; the limits, above 10
  // and below 30, leave room on both sides. Missing it in some 20 tries running is far rarer than
  // the one game in ten allowed above.
  EXPECT_GT(firstAtFive, kSeeds / 6);
  EXPECT_LT(firstAtFive, kSeeds / 2);
  // A plain TEST has no TearDown here, so the trace is switched off by hand.
  rt::Trace::KeepInMemory(false);
}

TEST_F(KupuKupuTest, CoinsBeesAndTheMascotScoreUnderTheMultiplier) {
  struct Case {
    float bonus;
    int coin, pemo;
  };
  for (Case c : {Case{1, 10, 500}, Case{2, 20, 1000}}) {
    SCOPED_TRACE(c.bonus);
    log.clear();
    // Built once; the second case goes on with the same game, so scores are compared with the
    // value at the start of the case.
    if (!game) {
      Build();
      driver.RunFor(3.1);
      game->StartPlay();
    }
    game->SetUpBonusScore(c.bonus);
    int score = game->score();
    float highest = 0;
    auto sub = game->CurrentTime().Subscribe([&](float t) { highest = std::max(highest, t); });
    game->UpdateTimer(59.5f);
    // 59.5 plus 1 would be 60.5, so a reading of 60 shows the cap. The maximum is cleared first to
    // forget readings from before the timer was set.
    highest = 0;
    rt::GameObject& coin = Touch(coinTemplate);
    EXPECT_FALSE(engine.pool().IsSpawned(coin));
    EXPECT_EQ(game->score(), score + c.coin);
    EXPECT_EQ(highest, 60.0f) << "a second more, never above the maximum";
    // The callback writes to highest, which ends with this pass of the loop, so it must be
    // detached before then.
    sub.Dispose();
    Touch(pemoTemplate);
    EXPECT_EQ(game->score(), score + c.coin + c.pemo);
    EXPECT_EQ(log, (std::vector<std::string>{"biscuit", "pemo"}));
  }

  int lives = game->lives();
  rt::GameObject& bee = Touch(beeTemplate);
  EXPECT_EQ(game->lives(), lives - 1);
  EXPECT_EQ(log.back(), "obstacle");
  EXPECT_TRUE(bee.GetComponent<rt::Animator>()->GetCurrentAnimatorStateInfo().IsName("Dead"));
  EXPECT_FALSE(bee.GetComponent<VerticalMoveMotor>()->isMove);
  driver.Step(6);
  EXPECT_EQ(game->lives(), lives - 1) << "its collider is off: one contact, one life";
  driver.RunFor(0.3);
  EXPECT_TRUE(engine.pool().IsSpawned(bee));
  driver.RunFor(0.2);
  EXPECT_FALSE(engine.pool().IsSpawned(bee)) << "gone 0.5 s after the sting";

  // Stung, then swapped before its return: the copy handed out again stays.
  rt::GameObject& stung = Touch(beeTemplate);
  // The sting has already scheduled this bee's return in 0.5 s. The swap sends it back sooner and
  // the same object is handed out again; waiting 0.7 s would expose an old return still pending.
  game->ToggleObstaclePermission(false);
  EXPECT_FALSE(engine.pool().IsSpawned(stung));
  rt::GameObject& again = engine.pool().Spawn(beeTemplate, {0, 5, 0});
  ASSERT_EQ(&again, &stung) << "the pool reuses the swapped bee";
  driver.RunFor(0.7);
  EXPECT_TRUE(engine.pool().IsSpawned(again)) << "the earlier sting's return was dropped";
}

TEST_F(KupuKupuTest, EveryPermissionChangeTurnsTheBeesOnTheFieldIntoTheirReplacement) {
  rt::Trace::KeepInMemory(true);
  rt::Trace::ClearLines();
  Build();
  auto placeBee = [&](Vec3 local) {
    auto& o = engine.pool().Spawn(beeTemplate, {}, rt::Quat::Identity(), &parent->transform());
    o.transform().SetLocalPosition(local);
    return &o;
  };
  rt::GameObject* before[] = {placeBee({-1, 0, 0}), placeBee({1, 1, 0})};
  driver.Step();
  game->ToggleObstaclePermission(false);
  for (auto* b : before) EXPECT_FALSE(engine.pool().IsSpawned(*b));
  EXPECT_EQ(engine.pool().SpawnedCount(flowerTemplate), 2u);
  for (auto& o : scene->objects())
    if (o->GetComponent<VerticalMoveMotor>() && !o->GetComponent<Bee>() && engine.pool().IsSpawned(*o)) {
      EXPECT_EQ(o->transform().parent(), &parent->transform());
      EXPECT_EQ(o->transform().position().y, 4 + o->transform().localPosition().y) << "where the bee was";
    }
  EXPECT_TRUE(rt::Log::Contains("Change Object"));

  rt::GameObject* during = placeBee({0, 0, 0});
  // Gives the bee a frame in which it would swap if it looked at the permission by itself; the
  // swap comes from the change, in either direction.
  driver.Step();
  EXPECT_TRUE(engine.pool().IsSpawned(*during)) << "a bee placed while the power-up runs stays a bee";
  game->ToggleObstaclePermission(true);
  EXPECT_FALSE(engine.pool().IsSpawned(*during));
  EXPECT_EQ(engine.pool().SpawnedCount(flowerTemplate), 3u);
  EXPECT_EQ(Events("bee_swapped").size(), 3u);
}

TEST(VerticalMoveMotorTest, MovesAlongItsOwnVerticalAxisPerSecondUntilStopped) {
  struct Case {
    YDirection direction;
    float angle;
    Vec3 perSecond;
  };
  // The third case is turned 90 degrees, so its own up points to world -x and speed 2 gives (-2,
  // 0) per second.
  for (Case c : {Case{YDirection::Down, 0, {0, -2, 0}}, Case{YDirection::Up, 0, {0, 2, 0}},
                 Case{YDirection::Up, 90, {-2, 0, 0}}}) {
    SceneFixture f;
    auto& o = f.scene->CreateObject("mover", nullptr, false);
    o.transform().SetLocalEulerAngles({0, 0, c.angle});
    auto& m = o.AddComponent<VerticalMoveMotor>();
    m._direction = c.direction;
    m.moveSpeed = 2;
    o.SetActive(true);
    f.driver.RunFor(1);
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, c.perSecond.x, 0.05f);
    EXPECT_NEAR(p.y, c.perSecond.y, 0.05f);
    // The positions are compared exactly, so even one frame of movement after the stop fails.
    m.StopMove();
    f.driver.RunFor(1);
    EXPECT_EQ(o.transform().position(), p);
  }
}

}  // namespace
