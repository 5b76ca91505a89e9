/*
 * Runs small 2D physics scenes through the fixture's driver and checks where objects end up and
 * which contact callbacks they receive. Tests build objects with a collider and, for moving ones,
 * a body, then step the driver and read the transforms and the ContactLog components. Moves made
 * through a transform or a component setter are followed by at least one step before their effect
 * on bodies or contacts is checked; collider bounds are the exception and are read at once. Event
 * lists are compared whole, so an extra, missing or reordered callback fails a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"

using rt::Vec2;
using rt::Vec3;

namespace {

// Records the contact callbacks its object receives, in order. Collisions are also copied in full
// so they can be examined after the step that reported them. Trigger events add nothing to
// `collisions`, so its index counts collisions and is not an index into `events`.
struct ContactLog : rt::Component {
  std::vector<std::string> events;
  std::vector<rt::Collision2D> collisions;
  void OnCollisionEnter2D(const rt::Collision2D& c) override {
    events.push_back("collide:" + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnTriggerEnter2D(rt::Collider2D& o) override { events.push_back("enter:" + o.gameObject().name()); }
  void OnTriggerExit2D(rt::Collider2D& o) override { events.push_back("exit:" + o.gameObject().name()); }
};

float Speed(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

class BodiesTest : public ::testing::Test, public SceneFixture {
 protected:
  // A circle of radius 0.5 with a body that cannot rotate, so it rests with its centre half a unit
  // above a surface. Pass gravityScale 0 for a ball that stays where it is put, and bounciness 1
  // for one that keeps its speed when it bounces.
  rt::GameObject& Ball(Vec3 at, float gravityScale = 1, float bounciness = 0) {
    auto& o = Make("ball", at);
    auto& rb = o.AddComponent<rt::Rigidbody2D>();
    rb.SetGravityScale(gravityScale);
    rb.SetFreezeRotation(true);
    auto& c = o.AddComponent<rt::CircleCollider2D>();
    c.radius = 0.5f;
    c.sharedMaterial = {0, bounciness};
    o.AddComponent<ContactLog>();
    return o;
  }
  // A box 10 wide and 1 high centred on `at`, so its top lies at.y + 0.5. It gets no Rigidbody2D,
  // which is why collisions with it report a null rigidbody.
  rt::GameObject& Ground(Vec3 at) {
    auto& o = Make("ground", at);
    o.AddComponent<rt::BoxCollider2D>().size = {10, 1};
    o.AddComponent<ContactLog>();
    return o;
  }
  static ContactLog& LogOf(rt::GameObject& o) { return *o.GetComponent<ContactLog>(); }
};

// The ball rests at ground top 0.5 plus radius 0.5, so y = 1. The body works in x and y alone, and
// the z of 5 given at the start must survive the copying of positions back to the transform.
TEST_F(BodiesTest, FallingBodyMovesItsObjectAndBothObjectsHearTheCollisionOnce) {
  auto& ball = Ball({0, 3, 5});
  auto& ground = Ground({0, 0});
  driver.RunFor(2.0);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f) << "resting on the ground's top at y = 0.5";
  EXPECT_EQ(ball.transform().position().z, 5.0f) << "z is the object's own";
  // Asserted rather than expected because collisions[0] is read next, which needs an entry.
  // Resting contact over the remaining steps must not add further events.
  ASSERT_EQ(LogOf(ball).events, std::vector<std::string>{"collide:ground"});
  ASSERT_EQ(LogOf(ground).events, std::vector<std::string>{"collide:ball"});
  const auto& fromBall = LogOf(ball).collisions[0];
  EXPECT_EQ(fromBall.otherCollider, ball.GetComponent<rt::Collider2D>());
  EXPECT_EQ(fromBall.collider, ground.GetComponent<rt::Collider2D>());
  EXPECT_EQ(fromBall.rigidbody, nullptr) << "the ground has no body of its own";
  EXPECT_NEAR(fromBall.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
  EXPECT_LT(fromBall.relativeVelocity.y, -4.0f) << "the ball hits at about -sqrt(2 g 1.5) relative to the ground";
  // The same contact seen from the other side: normal and relative velocity change sign, and
  // rigidbody now names the ball's body.
  const auto& fromGround = LogOf(ground).collisions[0];
  EXPECT_EQ(fromGround.rigidbody, ball.GetComponent<rt::Rigidbody2D>());
  EXPECT_NEAR(fromGround.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(fromGround.relativeVelocity.y, -fromBall.relativeVelocity.y, 1e-4f);
}

TEST_F(BodiesTest, ElasticBallKeepsItsSpeedInsideAClosedEdgeLoop) {
  auto& walls = Make("walls");
  // The fifth point repeats the first, which closes the square.
  walls.AddComponent<rt::EdgeCollider2D>().SetPoints({{-4, -4}, {-4, 4}, {4, 4}, {4, -4}, {-4, -4}});
  auto& ball = Ball({0, 0}, 0, 1);
  auto& rb = *ball.GetComponent<rt::Rigidbody2D>();
  rb.SetVelocity({3, 4});
  // The ball's centre can come no nearer than 0.5 to a wall at 4, so 3.5 is the limit and 3.6
  // leaves room for solver overlap. Checking after each step catches a ball that tunnels out,
  // which the final speed alone would not show.
  for (int i = 0; i < 600; ++i) {
    driver.Step();
    Vec3 p = ball.transform().position();
    ASSERT_LT(std::fabs(p.x), 3.6f);
    ASSERT_LT(std::fabs(p.y), 3.6f);
  }
  // The starting velocity (3, 4) has length 5. Bounces may turn it but not shorten it.
  EXPECT_NEAR(Speed(rb.velocity()), 5.0f, 0.05f);
  EXPECT_GE(LogOf(ball).events.size(), 4u) << "bounced off the walls, one event per touch of the loop";
}

TEST_F(BodiesTest, TriggersReportEnterAndExitToBothObjectsAndSwitchingOffEndsTheOverlap) {
  auto& zone = Make("zone", {10, 0});
  auto& box = zone.AddComponent<rt::BoxCollider2D>();
  box.size = {2, 2};
  box.isTrigger = true;
  zone.AddComponent<ContactLog>();
  auto& ball = Ball({0, 0}, 0);
  driver.Step(2);
  // The transform is set directly, so the ball never travels the space between; the overlap has to
  // be found at its new place in the following steps.
  ball.transform().SetPosition({10, 0});  // teleport by code
  driver.Step(2);
  EXPECT_EQ(LogOf(zone).events, std::vector<std::string>{"enter:ball"});
  EXPECT_EQ(LogOf(ball).events, std::vector<std::string>{"enter:zone"});

  // Switching the zone off while the ball is inside must end the overlap for the ball, although
  // neither object moved.
  zone.SetActive(false);
  driver.Step(2);
  EXPECT_EQ(LogOf(ball).events, (std::vector<std::string>{"enter:zone", "exit:zone"}));
  EXPECT_EQ(LogOf(zone).events, std::vector<std::string>{"enter:ball"}) << "an inactive object hears nothing";

  // The ball is still inside, so reactivation starts a new overlap and gives the zone its second
  // enter. Disabling the ball's collider then leaves both objects active, so this time the zone
  // hears the exit.
  zone.SetActive(true);
  driver.Step(2);
  ball.GetComponent<rt::CircleCollider2D>()->SetEnabled(false);
  driver.Step(2);
  EXPECT_EQ(LogOf(zone).events, (std::vector<std::string>{"enter:ball", "enter:ball", "exit:ball"}));
  EXPECT_TRUE(LogOf(ball).collisions.empty()) << "a trigger never collides";
}

TEST_F(BodiesTest, BodiesMovedByCodeFollowTheirTransforms) {
  auto& paddle = Make("paddle", {0, 0});
  auto& prb = paddle.AddComponent<rt::Rigidbody2D>();
  prb.SetBodyType(rt::RigidbodyType2D::Kinematic);
  auto& pbox = paddle.AddComponent<rt::BoxCollider2D>();
  pbox.size = {2, 0.5f};
  auto& wall = Make("wall", {0, 0});
  auto& wbox = wall.AddComponent<rt::BoxCollider2D>();

  // Both objects are moved before any step, so the bounds checked next must come from the
  // transforms and not from the last simulated state. The wall has no body and must follow as
  // well.
  paddle.transform().SetPosition({3, 1});
  wall.transform().SetPosition({-3, 2});
  EXPECT_NEAR(pbox.bounds().center.x, 3.0f, 1e-5f) << "bounds follow a move at once";
  EXPECT_NEAR(pbox.bounds().size().x, 2.0f, 1e-5f);
  EXPECT_NEAR(wbox.bounds().center.y, 2.0f, 1e-5f);
  driver.Step();
  EXPECT_NEAR(prb.position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(paddle.transform().position().x, 3.0f, 1e-5f) << "a kinematic body does not pull its object back";

  // One unit per second for one second carries the paddle from x = 3 to 4. The tolerance of 0.03
  // allows for a step more or less.
  prb.SetVelocity({1, 0});
  driver.RunFor(1.0);
  EXPECT_NEAR(paddle.transform().position().x, 4.0f, 0.03f) << "a moving kinematic body carries its object";

  // With gravity off, nothing but the transform change can move this dynamic ball, so its body
  // must be exactly where the code put it after one step.
  auto& ball = Ball({0, 5}, 0);
  driver.Step();
  ball.transform().SetPosition({-2, -2});
  driver.Step();
  EXPECT_NEAR(ball.GetComponent<rt::Rigidbody2D>()->position().x, -2.0f, 1e-5f) << "teleported";
  EXPECT_NEAR(ball.transform().position().y, -2.0f, 1e-5f);
}

TEST_F(BodiesTest, SwitchedOffBodiesAndCollidersTakeNoPart) {
  auto& ground = Ground({0, 0});
  auto& ball = Ball({0, 3});
  auto& rb = *ball.GetComponent<rt::Rigidbody2D>();
  rb.SetSimulated(false);
  driver.RunFor(0.5);
  EXPECT_EQ(ball.transform().position().y, 3.0f) << "not simulated: it stays";

  // The ground's collider goes before the ball is simulated again. One second of free fall covers
  // about 4.9 units, from y = 3 to about -1.9, well below the ground.
  ground.GetComponent<rt::BoxCollider2D>()->SetEnabled(false);
  rb.SetSimulated(true);
  driver.RunFor(1.0);
  EXPECT_LT(ball.transform().position().y, 0.0f) << "fell through the disabled ground";
  EXPECT_TRUE(LogOf(ball).events.empty());

  ball.SetActive(false);
  float y = ball.transform().position().y;
  driver.RunFor(0.5);
  EXPECT_EQ(ball.transform().position().y, y) << "an inactive object's body is out of the world";

  // The ball is placed and its fall speed cleared while it is still inactive, because activation
  // puts the body at the transform. The second drop then starts at rest from y = 3 and should end
  // at 1.
  ground.GetComponent<rt::BoxCollider2D>()->SetEnabled(true);
  ball.transform().SetPosition({0, 3});
  rb.SetVelocity({0, 0});
  ball.SetActive(true);
  driver.RunFor(1.5);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f) << "placed at its transform again on activation";
  // The log has run since the start of the test, so this single entry also confirms that the
  // earlier pass through the disabled ground reported nothing.
  EXPECT_EQ(LogOf(ball).events, std::vector<std::string>{"collide:ground"});

  rb.SetBodyType(rt::RigidbodyType2D::Kinematic);
  // A kinematic body still moves by its own velocity, so any left over from the landing has to be
  // cleared for the exact comparison below to hold.
  rb.SetVelocity({0, 0});
  ball.transform().SetPosition({0, 4});
  driver.RunFor(0.5);
  EXPECT_EQ(ball.transform().position().y, 4.0f) << "kinematic: gravity no longer moves it";
}

}  // namespace

namespace {

// A one-way ledge lets a body rise through it from below (the touch still reported) and
// holds the same body when it comes back down onto its top.
TEST_F(BodiesTest, OneWayLedgeIsPassedFromBelowAndHoldsFromAbove) {
  auto& ledge = Make("ledge", {0, 2});
  auto& box = ledge.AddComponent<rt::BoxCollider2D>();
  box.size = {4, 0.3f};
  box.oneWay = true;
  ledge.AddComponent<ContactLog>();
  auto& ball = Ball({0, 0});
  auto& rb = *ball.GetComponent<rt::Rigidbody2D>();
  rb.SetVelocity({0, 9});  // rises about 4 units: well clear of the ledge's top at 2.15
  float highest = 0;
  // Three seconds at 60 steps each: time for the rise, the fall back and settling on the ledge.
  for (int i = 0; i < 60 * 3; ++i) {
    driver.Step();
    highest = std::max(highest, ball.transform().position().y);
  }
  EXPECT_GT(highest, 3.5f) << "the ledge did not stop the ball from below";
  EXPECT_NEAR(ball.transform().position().y, 2.15f + 0.5f, 0.05f) << "resting on the ledge's top";
  EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
  // front() and back() need at least one entry. They are compared instead of an exact count, since
  // how many touches are reported on the way through is not fixed here.
  ASSERT_FALSE(LogOf(ball).collisions.empty());
  EXPECT_GT(LogOf(ball).collisions.front().relativeVelocity.y, 1.5f) << "first touch on the way up";
  EXPECT_LT(LogOf(ball).collisions.back().relativeVelocity.y, 0.0f) << "last touch on the way down";

  // An ordinary ledge stops the same throw from below.
  auto& other = Ball({10, 0});
  // The roof spans x from 8 to 12 and the one-way ledge from -2 to 2, so the two balls cannot
  // affect each other's result.
  auto& roof = Make("roof", {10, 2});
  roof.AddComponent<rt::BoxCollider2D>().size = {4, 0.3f};
  other.GetComponent<rt::Rigidbody2D>()->SetVelocity({0, 9});
  float otherHighest = 0;
  // One second is enough for the whole rise: 9 units per second against gravity of about 9.8 peaks
  // after roughly 0.92 s.
  for (int i = 0; i < 60; ++i) {
    driver.Step();
    otherHighest = std::max(otherHighest, other.transform().position().y);
  }
  // The roof's underside is at 2 - 0.15 = 1.85, and the ball's centre stays its radius below that,
  // at 1.35. The last 0.05 is tolerance.
  EXPECT_LT(otherHighest, 2.0f - 0.15f - 0.5f + 0.05f);
}

}  // namespace
