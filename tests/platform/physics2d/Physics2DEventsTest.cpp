// Contact and sensor events: what they report, when, and that reading them survives the
// destruction of what they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Physics2DTestUtil.h"

namespace rt {
namespace {

using test::kFixedStep;

bool Involves(ShapeId a, ShapeId b, ShapeId x, ShapeId y) { return (a == x && b == y) || (a == y && b == x); }

// ---------------------------------------------------------------------------------------
// Elastic bounce

struct BounceCase {
  const char* name;
  float halfSize;  // of the square box, metres
  Float2 velocity;
};

class ElasticBounceTest : public ::testing::TestWithParam<BounceCase> {};

TEST_P(ElasticBounceTest, BallKeepsItsSpeedOverAHundredBounces) {
  const BounceCase& c = GetParam();
  Physics2D world(test::NoGravity());
  const auto walls = test::MakeWalls(world, c.halfSize, c.halfSize);  // default material: no bounce
  const auto ball = test::MakeCircleBody(world, BodyType::Dynamic, {0.05f, -0.07f}, c.velocity, 0.1f,
                                         test::Material(1.0f, 0.0f));
  const float speed = test::Length(c.velocity);
  int bounces = 0;
  float worst = 0.0f;
  for (int step = 0; bounces < 100 && step < 100000; ++step) {
    world.Step(kFixedStep);
    for (const ContactBeginEvent& e : world.ContactBeginEvents()) {
      ASSERT_TRUE(Involves(e.shapeA, e.shapeB, walls.shape, ball.shape));
      EXPECT_GT(-test::Dot(e.relativeVelocity, e.normal), 0.0f);  // closing at impact
      ++bounces;
    }
    const Float2 v = BodyGetLinearVelocity(world, ball.body);
    worst = std::max(worst, std::abs(test::Length(v) - speed) / speed);
    const Float2 p = BodyGetPosition(world, ball.body);
    ASSERT_LT(std::max(std::abs(p.x), std::abs(p.y)), c.halfSize) << "escaped at step " << step;
  }
  ASSERT_GE(bounces, 100);
  EXPECT_LT(worst, 0.005f);
  // Each axis keeps its own speed too: a slow normal component is not absorbed.
  const Float2 v = BodyGetLinearVelocity(world, ball.body);
  EXPECT_NEAR(std::abs(v.x), std::abs(c.velocity.x), 0.005f * speed);
  EXPECT_NEAR(std::abs(v.y), std::abs(c.velocity.y), 0.005f * speed);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElasticBounceTest,
                         ::testing::Values(BounceCase{"HalfMetrePerSecond", 1.0f, {0.4f, 0.3f}},
                                           BounceCase{"FiveMetresPerSecond", 2.0f, {3.0f, 4.0f}},
                                           BounceCase{"TwelveMetresPerSecond", 2.0f, {9.6f, 7.2f}},
                                           BounceCase{"NearlyVerticalGrazesSideWalls", 2.0f, {0.3f, 5.0f}}),
                         [](const ::testing::TestParamInfo<BounceCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Contact begin: point, normal and relative velocity at the moment of impact

struct ImpactCase {
  const char* name;
  Float2 ballVelocity;
  float ballSpin;  // deg/s
  BodyType otherType;
  Float2 otherVelocity;
  Float2 expectBallRelativeToOther;
};

class ContactBeginTest : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(ContactBeginTest, ReportsRelativeVelocityBeforeTheSolverActs) {
  const ImpactCase& c = GetParam();
  Physics2D world(test::NoGravity());
  // Elastic ball: after the step its velocity is already reflected, the event must not be.
  const auto ball = test::MakeCircleBody(world, BodyType::Dynamic, {0, 1}, c.ballVelocity, 0.25f,
                                         test::Material(1.0f, 0.0f, 11));
  BodySetAngularVelocity(world, ball.body, c.ballSpin);
  const auto other =
      test::MakeBoxBody(world, c.otherType, {0, 0}, {3, 0.25f}, test::Material(0.0f, 0.0f, 22), c.otherVelocity);

  std::vector<ContactBeginEvent> events;
  for (int i = 0; i < 40 && events.empty(); ++i) {
    world.Step(kFixedStep);
    events.assign(world.ContactBeginEvents().begin(), world.ContactBeginEvents().end());
  }
  ASSERT_EQ(events.size(), 1u);
  const ContactBeginEvent& e = events[0];
  ASSERT_TRUE(Involves(e.shapeA, e.shapeB, ball.shape, other.shape));
  const bool ballIsB = e.shapeB == ball.shape;
  EXPECT_EQ(ballIsB ? e.userDataB : e.userDataA, 11u);
  EXPECT_EQ(ballIsB ? e.userDataA : e.userDataB, 22u);

  // relativeVelocity is B minus A; turn it into "ball relative to the other body".
  const Float2 ballRel = ballIsB ? e.relativeVelocity : e.relativeVelocity * -1.0f;
  // Box2D places the point inside the contact margin, a few mm short of the ball's surface.
  EXPECT_NEAR(ballRel.x, c.expectBallRelativeToOther.x, 0.02f);
  EXPECT_NEAR(ballRel.y, c.expectBallRelativeToOther.y, 0.02f);
  EXPECT_LT(test::Dot(e.relativeVelocity, e.normal), 0.0f);

  // Normal points from A to B; here the ball is above the other body.
  const Float2 up = ballIsB ? e.normal : e.normal * -1.0f;
  EXPECT_NEAR(up.x, 0.0f, 1e-3f);
  EXPECT_NEAR(up.y, 1.0f, 1e-3f);
  // The point lies where the ball meets the top face of the box; the positions read here
  // are those at the end of the step, up to 0.1 m further on.
  const Float2 ballPos = BodyGetPosition(world, ball.body);
  const Float2 otherPos = BodyGetPosition(world, other.body);
  EXPECT_NEAR(e.point.x, ballPos.x, 0.11f);
  EXPECT_NEAR(e.point.y, otherPos.y + 0.25f, 0.11f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactBeginTest,
    ::testing::Values(ImpactCase{"FallingOntoStaticGround", {0, -5}, 0, BodyType::Static, {}, {0, -5}},
                      ImpactCase{"SlantedOntoStaticGround", {3, -4}, 0, BodyType::Static, {}, {3, -4}},
                      // Spinning at π rad/s, the bottom of a 0.25 m ball moves at +0.785 m/s in x.
                      ImpactCase{"SpinningBallLands", {0, -5}, 180, BodyType::Static, {}, {0.7854f, -5}},
                      ImpactCase{"KinematicPaddleRisesIntoRestingBall", {0, 0}, 0, BodyType::Kinematic, {0, 4},
                                 {0, -4}},
                      ImpactCase{"KinematicPaddleSlidesUnderFallingBall", {0, -2}, 0, BodyType::Kinematic, {1, 0},
                                 {-1, -2}},
                      ImpactCase{"HeadOnWithDynamicBody", {0, -5}, 0, BodyType::Dynamic, {0, 2}, {0, -7}}),
    [](const ::testing::TestParamInfo<ImpactCase>& info) { return std::string(info.param.name); });

TEST(ContactEventsTest, CornerOfAnEdgeLoopGivesOneBeginAndOneEnd) {
  Physics2D world(test::NoGravity());
  const auto walls = test::MakeWalls(world, 1.0f, 1.0f);
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, {0, 0}, {3, 3}, 0.2f, test::Material(1.0f, 0.0f));
  int begins = 0;
  int ends = 0;
  for (int i = 0; i < 20; ++i) {  // into the corner at 0.27 s and back out
    world.Step(kFixedStep);
    begins += static_cast<int>(world.ContactBeginEvents().size());
    for (const ContactEndEvent& e : world.ContactEndEvents()) {
      EXPECT_TRUE(Involves(e.shapeA, e.shapeB, walls.shape, ball.shape));
      ++ends;
    }
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  const Float2 v = BodyGetLinearVelocity(world, ball.body);
  EXPECT_NEAR(v.x, -3.0f, 0.01f);
  EXPECT_NEAR(v.y, -3.0f, 0.01f);
}

// ---------------------------------------------------------------------------------------
// Sensors

struct SensorCase {
  const char* name;
  bool sensorMoves;     // the moving body carries the sensor; otherwise the still one does
  BodyType moverType;
  std::uint16_t moverMask;
  bool expectEvents;
};

class SensorPassTest : public ::testing::TestWithParam<SensorCase> {};

TEST_P(SensorPassTest, BeginOnEntryEndOnExit) {
  const SensorCase& c = GetParam();
  Physics2D world(test::NoGravity());
  ShapeDef stillDef = c.sensorMoves ? ShapeDef{} : test::SensorDef(100);
  stillDef.userData = 100;
  const auto still = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {0.5f, 0.5f}, stillDef);
  ShapeDef moverDef = c.sensorMoves ? test::SensorDef() : ShapeDef{};
  moverDef.userData = 200;
  moverDef.filter.maskBits = c.moverMask;
  const auto mover = test::MakeCircleBody(world, c.moverType, {-3, 0}, {2, 0}, 0.25f, moverDef);
  const ShapeId sensor = c.sensorMoves ? mover.shape : still.shape;
  const ShapeId visitor = c.sensorMoves ? still.shape : mover.shape;

  float beginX = NAN;
  float endX = NAN;
  int begins = 0;
  int ends = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s: from x = -3 to x = 3
    world.Step(kFixedStep);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
    const float x = BodyGetPosition(world, mover.body).x;
    for (const SensorBeginEvent& e : world.SensorBeginEvents()) {
      EXPECT_EQ(e.sensorShape, sensor);
      EXPECT_EQ(e.visitorShape, visitor);
      EXPECT_EQ(e.sensorUserData, c.sensorMoves ? 200u : 100u);
      EXPECT_EQ(e.visitorUserData, c.sensorMoves ? 100u : 200u);
      beginX = x;
      ++begins;
    }
    for (const SensorEndEvent& e : world.SensorEndEvents()) {
      EXPECT_EQ(e.sensorShape, sensor);
      EXPECT_EQ(e.visitorShape, visitor);
      endX = x;
      ++ends;
    }
  }
  EXPECT_EQ(begins, c.expectEvents ? 1 : 0);
  EXPECT_EQ(ends, c.expectEvents ? 1 : 0);
  if (c.expectEvents) {
    // Touching from centre distance 0.75 (half box + radius); one step moves 0.04 m.
    EXPECT_GT(beginX, -0.80f);
    EXPECT_LT(beginX, -0.70f);
    EXPECT_GT(endX, 0.74f);
    EXPECT_LT(endX, 0.82f);
  }
  // Sensors never push.
  EXPECT_NEAR(BodyGetLinearVelocity(world, mover.body).x, 2.0f, 1e-5f);
  EXPECT_NEAR(BodyGetPosition(world, mover.body).x, 3.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SensorPassTest,
    ::testing::Values(SensorCase{"DynamicVisitorThroughStaticSensor", false, BodyType::Dynamic, 0xFFFF, true},
                      SensorCase{"DynamicSensorAcrossStaticBox", true, BodyType::Dynamic, 0xFFFF, true},
                      // Box2D pairs need a dynamic body: kinematic and static never touch.
                      SensorCase{"KinematicVisitorIsNotSeen", false, BodyType::Kinematic, 0xFFFF, false},
                      SensorCase{"FilteredVisitorIsNotSeen", false, BodyType::Dynamic, 0x0002, false}),
    [](const ::testing::TestParamInfo<SensorCase>& info) { return std::string(info.param.name); });

TEST(SensorEventsTest, TwoSensorsOverlappingAreReportedOnce) {
  Physics2D world(test::NoGravity());
  const auto still = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {0.5f, 0.5f}, test::SensorDef(1));
  const auto mover = test::MakeCircleBody(world, BodyType::Dynamic, {-2, 0}, {4, 0}, 0.25f, test::SensorDef(2));
  int begins = 0;
  int ends = 0;
  for (int i = 0; i < 50; ++i) {
    world.Step(kFixedStep);
    for (const SensorBeginEvent& e : world.SensorBeginEvents()) {
      EXPECT_TRUE(Involves(e.sensorShape, e.visitorShape, still.shape, mover.shape));
      ++begins;
    }
    ends += static_cast<int>(world.SensorEndEvents().size());
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

struct SensorFixture : ::testing::Test {
  Physics2D world{test::NoGravity()};
  test::Made zone = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {1, 1}, test::SensorDef(1));
  test::Made ball = test::MakeCircleBody(world, BodyType::Dynamic, {0, 0}, {}, 0.25f, test::Material(0, 0, 2));

  void SetUp() override {
    world.Step(kFixedStep);
    ASSERT_EQ(world.SensorBeginEvents().size(), 1u);
  }
  std::size_t Begins() const { return world.SensorBeginEvents().size(); }
  std::size_t Ends() const { return world.SensorEndEvents().size(); }
};

TEST_F(SensorFixture, DisablingTheVisitorEndsTheOverlapAndEnablingBeginsItAgain) {
  ShapeSetEnabled(world, ball.shape, false);
  EXPECT_EQ(Ends(), 0u);  // the arrays of the last step are left alone
  world.Step(kFixedStep);
  ASSERT_EQ(Ends(), 1u);
  EXPECT_EQ(world.SensorEndEvents()[0].sensorShape, zone.shape);
  EXPECT_EQ(world.SensorEndEvents()[0].visitorShape, ball.shape);
  EXPECT_TRUE(ShapeIsValid(world, ball.shape));
  EXPECT_EQ(Begins(), 0u);
  for (int i = 0; i < 5; ++i) {
    world.Step(kFixedStep);
    EXPECT_EQ(Begins() + Ends(), 0u);
  }
  ShapeSetEnabled(world, ball.shape, true);
  world.Step(kFixedStep);
  EXPECT_EQ(Begins(), 1u);
  EXPECT_EQ(Ends(), 0u);
}

TEST_F(SensorFixture, DisablingTheSensorEndsTheOverlap) {
  ShapeSetEnabled(world, zone.shape, false);
  world.Step(kFixedStep);
  ASSERT_EQ(Ends(), 1u);
  EXPECT_EQ(world.SensorEndEvents()[0].sensorShape, zone.shape);
  ShapeSetEnabled(world, zone.shape, true);
  world.Step(kFixedStep);
  EXPECT_EQ(Begins(), 1u);
}

TEST_F(SensorFixture, DisableAndEnableBetweenStepsReportsNothing) {
  ShapeSetEnabled(world, ball.shape, false);
  ShapeSetEnabled(world, ball.shape, true);
  world.Step(kFixedStep);
  EXPECT_EQ(Begins(), 0u);
  EXPECT_EQ(Ends(), 0u);
  // The pair is still known to be touching: leaving reports one end.
  BodySetLinearVelocity(world, ball.body, {10, 0});
  std::size_t ends = 0;
  for (int i = 0; i < 20; ++i) {
    world.Step(kFixedStep);
    ends += Ends();
    EXPECT_EQ(Begins(), 0u);
  }
  EXPECT_EQ(ends, 1u);
}

TEST_F(SensorFixture, DestroyingTheVisitorEndsTheOverlapWithItsUserData) {
  DestroyBody(world, ball.body);
  world.Step(kFixedStep);
  ASSERT_EQ(Ends(), 1u);
  const SensorEndEvent e = world.SensorEndEvents()[0];
  EXPECT_EQ(e.sensorShape, zone.shape);
  EXPECT_EQ(e.visitorShape, ball.shape);
  EXPECT_FALSE(ShapeIsValid(world, e.visitorShape));
  EXPECT_EQ(e.visitorUserData, 2u);
  EXPECT_EQ(e.sensorUserData, 1u);
}

TEST_F(SensorFixture, NonSimulatedBodyLeavesSensorsAndComesBack) {
  BodySetSimulated(world, ball.body, false);
  world.Step(kFixedStep);
  ASSERT_EQ(Ends(), 1u);
  EXPECT_EQ(world.SensorEndEvents()[0].visitorShape, ball.shape);
  BodySetSimulated(world, ball.body, true);
  world.Step(kFixedStep);
  EXPECT_EQ(Begins(), 1u);
}

TEST(NonSimulatedTest, BodyTakesNoPartInContacts) {
  Physics2D world(test::NoGravity());
  const auto wall = test::MakeBoxBody(world, BodyType::Dynamic, {0, 0}, {0.25f, 2});
  BodySetSimulated(world, wall.body, false);
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, {-2, 0}, {4, 0}, 0.25f, test::Material(1.0f, 0.0f));
  for (int i = 0; i < 50; ++i) {
    world.Step(kFixedStep);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
  }
  EXPECT_NEAR(BodyGetPosition(world, ball.body).x, 2.0f, 1e-3f);
  EXPECT_EQ(BodyGetPosition(world, wall.body), (Float2{0, 0}));
}

// Sleeping bodies are not evaluated by Box2D; a teleport must still be noticed.
struct TeleportCase {
  const char* name;
  bool moveSensor;
};

class TeleportTest : public ::testing::TestWithParam<TeleportCase> {};

TEST_P(TeleportTest, TeleportIntoOverlapWithASleepingBodyBegins) {
  Physics2D world(test::NoGravity());
  const auto zone = test::MakeBoxBody(world, BodyType::Static, {10, 0}, {1, 1}, test::SensorDef());
  const auto ball = test::MakeCircleBody(world, BodyType::Dynamic, {0, 0}, {}, 0.25f);
  for (int i = 0; i < 60; ++i) world.Step(kFixedStep);  // long enough for the ball to fall asleep
  if (GetParam().moveSensor) {
    BodySetTransform(world, zone.body, {0, 0}, 0);
  } else {
    BodySetTransform(world, ball.body, {10, 0}, 0);
  }
  world.Step(kFixedStep);
  ASSERT_EQ(world.SensorBeginEvents().size(), 1u);
  EXPECT_EQ(world.SensorBeginEvents()[0].visitorShape, ball.shape);
}

INSTANTIATE_TEST_SUITE_P(Cases, TeleportTest,
                         ::testing::Values(TeleportCase{"MoveVisitor", false}, TeleportCase{"MoveSensor", true}),
                         [](const ::testing::TestParamInfo<TeleportCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Destruction while the events are being dispatched

TEST(EventDispatchTest, DestroyingBodiesWhileReadingEventsIsSafe) {
  Physics2D world;
  const auto floor = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {20, 0.5f}, test::Material(0, 0.5f, 1000));
  const auto zone = test::MakeBoxBody(world, BodyType::Static, {0, 2}, {20, 2}, test::SensorDef(2000));
  constexpr int kBalls = 8;
  std::vector<test::Made> balls;
  for (int i = 0; i < kBalls; ++i) {
    balls.push_back(test::MakeCircleBody(world, BodyType::Dynamic, {-8.0f + 2.0f * i, 1.5f}, {0, -2}, 0.25f,
                                         test::Material(0, 0.5f, static_cast<std::uint64_t>(i + 1))));
  }
  world.Step(kFixedStep);
  ASSERT_EQ(world.SensorBeginEvents().size(), static_cast<std::size_t>(kBalls));

  // All balls land in the same step.
  for (int i = 0; i < 100 && world.ContactBeginEvents().empty(); ++i) world.Step(kFixedStep);
  const std::vector<ContactBeginEvent> before(world.ContactBeginEvents().begin(), world.ContactBeginEvents().end());
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kBalls));

  // The dispatcher destroys each ball it is told about and the next one as well, then
  // creates a new body that may take a freed slot. Later events then name stale shapes.
  std::vector<std::uint64_t> handled;
  std::vector<std::uint64_t> seenStale;
  const auto events = world.ContactBeginEvents();
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i == 3) DestroyBody(world, floor.body);  // the other side of the remaining events goes too
    const ContactBeginEvent& e = events[i];
    const bool ballIsA = e.userDataB == 1000;
    const ShapeId ballShape = ballIsA ? e.shapeA : e.shapeB;
    const std::uint64_t ballKey = ballIsA ? e.userDataA : e.userDataB;
    if (!ShapeIsValid(world, ballShape)) {
      seenStale.push_back(ballKey);
      continue;
    }
    handled.push_back(ballKey);
    DestroyBody(world, ShapeGetBody(world, ballShape));
    if (i + 1 < events.size()) {
      const ContactBeginEvent& next = events[i + 1];
      DestroyBody(world, ShapeGetBody(world, next.userDataB == 1000 ? next.shapeA : next.shapeB));
    }
    test::MakeCircleBody(world, BodyType::Dynamic, {0, 50}, {}, 0.25f);
  }
  // The span was not disturbed by any of this.
  ASSERT_EQ(events.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(events[i].shapeA, before[i].shapeA);
    EXPECT_EQ(events[i].shapeB, before[i].shapeB);
    EXPECT_EQ(events[i].userDataA, before[i].userDataA);
  }
  EXPECT_EQ(handled.size(), static_cast<std::size_t>(kBalls / 2));
  EXPECT_EQ(seenStale.size(), static_cast<std::size_t>(kBalls / 2));

  // The next step reports each ball leaving the sensor, with stale visitors and their keys.
  world.Step(kFixedStep);
  std::vector<std::uint64_t> left;
  for (const SensorEndEvent& e : world.SensorEndEvents()) {
    EXPECT_EQ(e.sensorShape, zone.shape);
    EXPECT_TRUE(ShapeIsValid(world, e.sensorShape));
    EXPECT_FALSE(ShapeIsValid(world, e.visitorShape));
    left.push_back(e.visitorUserData);
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Ball-floor pairs ended by destruction are reported as well.
  EXPECT_EQ(world.ContactEndEvents().size(), static_cast<std::size_t>(kBalls));
  for (const ContactEndEvent& e : world.ContactEndEvents()) {
    EXPECT_FALSE(ShapeIsValid(world, e.shapeA));
    EXPECT_FALSE(ShapeIsValid(world, e.shapeB));
  }
  EXPECT_EQ(world.BodyCount(), 1 + kBalls / 2);  // the sensor zone and the new bodies
  for (int i = 0; i < 10; ++i) world.Step(kFixedStep);
}

}  // namespace
}  // namespace rt
