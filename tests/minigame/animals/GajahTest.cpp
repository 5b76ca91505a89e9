/*
 * Plays the elephant mini-game with real physics and checks crosshair placement, the pace of dirt,
 * washing, and the handling of coins and obstacles. Build makes the elephant, its crosshair sensor
 * and the controller; coin and obstacle contacts go from the sensor to the elephant, and from
 * there to the controller only during play, where they show in log, score and lives. Tests call
 * StartPlay themselves and then CancelInvoke, so that coins and obstacles come only when a test
 * asks for them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "minigame/Coin.h"
#include "minigame/EventController.h"
#include "minigame/ObstacleObject.h"
#include "minigame/animals/Dirt.h"
#include "minigame/animals/Gajah.h"
#include "minigame/animals/MiniGameController_Gajah.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/input/Input.h"
#include "platform/ui/SpriteRenderer.h"

using rt::Vec3;

namespace {

// An elephant field with real physics: the elephant, its crosshair (a moving sensor tagged
// "Player" wired to the elephant), and the controller with dirt, coin and obstacle templates.
class GajahTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::Prefab dirtTemplate{"Dirt", [](rt::GameObject& o) {
                            auto& c = o.AddComponent<rt::CircleCollider2D>();
                            c.radius = 0.5f;
                            c.isTrigger = true;
                            auto& picture = o.AddComponent<rt::SpriteRenderer>();
                            // Washing fades this picture, so the patch needs it wired before it is
                            // cleaned.
                            o.AddComponent<Dirt>()._dirtImage = &picture;
                          }};
  rt::Prefab coinTemplate{"Coin", [](rt::GameObject& o) {
                            o.SetTag("Coin");
                            auto& c = o.AddComponent<rt::CircleCollider2D>();
                            c.radius = 0.4f;
                            c.isTrigger = true;
                            o.AddComponent<Coin>();
                          }};
  rt::Prefab obstacleTemplate{"Rock", [](rt::GameObject& o) {
                                o.SetTag("Enemy");
                                auto& b = o.AddComponent<rt::BoxCollider2D>();
                                b.size = {0.9f, 0.9f};
                                b.isTrigger = true;
                                o.AddComponent<ObstacleObject>();
                              }};
  MiniGameController_Gajah* game = nullptr;
  Gajah* gajah = nullptr;
  rt::GameObject* cross = nullptr;
  std::vector<std::string> log;

  // The event handlers and the input axes are shared beyond the fixture; an axis left set would
  // move the elephant in the next test.
  void TearDown() override {
    EventController::ClearAll();
    rt::Input::Get().SetAxis("Horizontal", 0);
    rt::Input::Get().SetAxis("Vertical", 0);
  }

  void Build() {
    auto& e = Make("gajah", {0, -4});
    gajah = &e.AddComponent<Gajah>();
    gajah->moveSpeed = 0.05f;
    gajah->crossHairMoveSpeed = 2;
    cross = &Make("crosshair", {0, -4});
    cross->SetTag("Player");
    auto& rb = cross->AddComponent<rt::Rigidbody2D>();
    // Without this the crosshair would fall between the moments its position is set.
    rb.SetGravityScale(0);
    auto& c = cross->AddComponent<rt::CircleCollider2D>();
    c.radius = 0.3f;
    c.isTrigger = true;
    auto& detector = cross->AddComponent<Crosshair_Gajah>();
    // Joins the sensor to the elephant; without these two listeners a touched coin or obstacle
    // would go unnoticed.
    detector.OnGetCoinEvent.AddListener([this] { gajah->CollectCoin(); });
    detector.OnGetObstacleEvent.AddListener([this] { gajah->CollideObstacle(); });
    gajah->crosshairTransform = &cross->transform();

    auto& o = scene->CreateObject("controller", nullptr, false);
    game = &o.AddComponent<MiniGameController_Gajah>();
    game->maxTime = 60;
    game->startLife = 3;
    game->_currentGajah = gajah;
    game->dirtTemplate = &dirtTemplate;
    game->coinTemplate = &coinTemplate;
    game->obstacleTemplate = &obstacleTemplate;
    game->onGetObstacleEvent.AddListener([this] { log.push_back("obstacle"); });
    game->onGetBiscuitEvent.AddListener([this] { log.push_back("biscuit"); });
    // The elephant is allowed to move only once play begins, so tests need StartPlay before input
    // has an effect.
    game->OnGameStatePlayEvent.AddListener([this] { gajah->ToggleMove(true); });
    o.SetActive(true);
    driver.Step();
  }
  // Skips patches whose destruction is requested, as they can still be in the scene's list.
  std::vector<Dirt*> Patches() {
    std::vector<Dirt*> out;
    for (auto& o : scene->objects())
      if (auto* d = o->GetComponent<Dirt>(); d && !o->IsDestroyRequested()) out.push_back(d);
    return out;
  }
  // Puts the crosshair (and the elephant, with no input) on a point.
  void HoldAt(Vec3 p) {
    // Both must move: without input the crosshair is set onto the elephant, so moving it alone
    // would be undone.
    gajah->transform().SetPosition(p);
    cross->transform().SetPosition(p);
  }
};

TEST_F(GajahTest, TheCrosshairSitsOnTheElephantWithoutInputAndAheadOfItWithInput) {
  Build();
  game->StartPlay();
  game->CancelInvoke();
  auto& input = rt::Input::Get();
  struct Case {
    float h, v;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{-0.5f, 1}, Case{0, -1}}) {
    // Put back for each case, so every expected value is counted from (1, 1).
    gajah->transform().SetPosition({1, 1, 0});
    input.SetAxis("Horizontal", c.h);
    input.SetAxis("Vertical", c.v);
    driver.Step();
    // For the axes (-0.5, 1) the elephant moves by 0.05 per unit of axis to (0.975, 1.05), while
    // the crosshair goes to (0, 3), 2 per unit from the old position (1, 1).
    EXPECT_EQ(gajah->transform().position(), (Vec3{1 + c.h * 0.05f, 1 + c.v * 0.05f, 0})) << c.h << "," << c.v;
    EXPECT_EQ(cross->transform().position(), (Vec3{1 + c.h * 2, 1 + c.v * 2, 0}))
        << "from where the elephant stood at the start of the frame";
  }
}

TEST_F(GajahTest, DirtComesAtAQuickeningPaceThatNeverGoesBelowOneAndAHalfSeconds) {
  Build();
  game->StartPlay();
  game->CancelInvoke();  // coins and obstacles
  std::vector<double> at;
  double start = engine.time();
  std::size_t seen = 0;
  driver.RunUntil([&] {
    auto n = Patches().size();
    // Compares with the highest count so far, so it works only while no patch is washed away
    // during the run.
    if (n > seen) at.push_back(engine.time() - start), seen = n;
    return at.size() >= 24;
  }, 70);
  // The 24 patches take about 46.5 seconds: 3 for the first two, 33 while the delay shrinks, then
  // seven at 1.5. The limit of 70 leaves room.
  ASSERT_EQ(at.size(), 24u);
  EXPECT_NEAR(at[0], 1.0, 0.02) << "the first patch a second into play";
  EXPECT_NEAR(at[1], 3.0, 0.02) << "the first timed one at the full delay";
  for (std::size_t i = 2; i < at.size(); ++i) {
    // The gap is 2.9 before patch 2 and reaches 1.5 at patch 16; patch 17 would get 1.4 and is
    // held at 1.5.
    double expected = std::max(1.5, 3.0 - 0.1 * double(i - 1));
    EXPECT_NEAR(at[i] - at[i - 1], expected, 0.02) << "patch " << i;
  }
  EXPECT_FLOAT_EQ(game->spawnDirtDelay, 1.5f);
}

TEST_F(GajahTest, APatchHeldByTheCrosshairIsWashedOnItsFortyFirstFrameAndReportsOnce) {
  Build();
  game->StartPlay();
  game->CancelInvoke();
  driver.RunFor(1.05);
  ASSERT_EQ(Patches().size(), 1u);
  Dirt* dirt = Patches()[0];
  Vec3 p = dirt->transform().position();
  int cleaned = 0;
  dirt->AddCleanedListener([&] { ++cleaned; });
  dirt->AddCleanedListener(nullptr);  // ignored

  HoldAt(p);
  ASSERT_TRUE(driver.RunUntil([&] { return dirt->currentCleanValue > 0; }, 1)) << "the overlap begins washing";
  // Starts at 1 because RunUntil stopped on the first frame that washed.
  int frames = 1;
  // Half washed, then the crosshair goes away: the patch keeps what was done.
  for (; frames < 20; ++frames) driver.Step();
  // Three units apart is well beyond the two radii, 0.5 + 0.3 = 0.8, so the overlap ends.
  HoldAt({p.x + 3, p.y, 0});
  driver.RunFor(0.5);
  const float kept = dirt->currentCleanValue;
  // Twenty frames of 0.025 make about 0.5; the range allows for a frame more or less as the
  // crosshair leaves.
  EXPECT_GT(kept, 0.4f);
  EXPECT_LT(kept, 0.6f);
  EXPECT_NEAR(dirt->_dirtImage->color.a, 1 - kept, 1e-6f);
  EXPECT_TRUE(dirt->canBeCleaned);
  HoldAt(p);
  ASSERT_TRUE(driver.RunUntil([&] { return dirt->currentCleanValue > kept; }, 1));
  int more = 1;
  // The limit of 100 ends the loop should the patch never become clean.
  while (dirt->canBeCleaned && more < 100) {
    driver.Step();
    ++more;
  }
  EXPECT_EQ(frames + more, 41) << "40 steps of 0.025 stay below 1 in single precision";
  EXPECT_EQ(cleaned, 1);
  EXPECT_EQ(log, std::vector<std::string>{"biscuit"});
  EXPECT_EQ(game->score(), 10);
  driver.RunFor(0.4);
  EXPECT_EQ(cleaned, 1) << "held on, it does not report again";
  EXPECT_EQ(Patches().size(), 1u);
  // 0.4 and 0.15 bracket the half second before removal. The next patch is due three seconds into
  // play, so the empty list holds only if the test gets here earlier.
  driver.RunFor(0.15);
  EXPECT_TRUE(Patches().empty()) << "gone half a second after it was clean";
}

TEST_F(GajahTest, CoinsAndObstaclesReachTheControllerOnlyInPlay) {
  Build();
  // Intro: the elephant's notifications have no handlers.
  gajah->CollectCoin();
  // Called directly, without any contact, to show that the elephant's notifications alone change
  // nothing before play.
  gajah->CollideObstacle();
  EXPECT_TRUE(log.empty());

  game->StartPlay();
  game->CancelInvoke();
  game->SpawnCoin();
  Vec3 c = game->currentCoin()->transform().position();
  HoldAt({c.x, c.y, 0});
  driver.RunFor(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"biscuit"});
  EXPECT_EQ(game->score(), 50);
  EXPECT_FALSE(engine.pool().IsSpawned(game->currentCoin()->gameObject()));
  EXPECT_TRUE(game->IsInvoking("SpawnCoin")) << "the next coin follows";

  // An obstacle touched in its first second does nothing; after it, it costs a life.
  log.clear();
  HoldAt({-3, 3, 0});
  game->SpawnObstacle();
  ObstacleObject* rock = game->currentObstacle();
  Vec3 r = rock->transform().position();
  HoldAt({r.x, r.y, 0});
  // Still inside the obstacle's first second, so this overlap must not count.
  driver.RunFor(0.5);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(game->lives(), 3);
  // Moves off and returns at about 1.1 seconds, so that a new contact begins once the obstacle is
  // armed.
  HoldAt({r.x + 3, r.y + 3, 0});
  driver.RunFor(0.6);
  HoldAt({r.x, r.y, 0});
  driver.RunFor(0.1);
  EXPECT_EQ(log, std::vector<std::string>{"obstacle"});
  EXPECT_EQ(game->lives(), 2);
  EXPECT_TRUE(game->IsInvoking("SpawnObstacle")) << "the next obstacle follows its leaving";

  game->EndGame();
  // The score of 50 is from the earlier coin; a handler still attached would raise it again.
  gajah->CollectCoin();
  EXPECT_EQ(game->score(), 50) << "handlers detached at the end";
}

}  // namespace
