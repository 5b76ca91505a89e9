/*
 * Drives a Physics3D world in fixed steps over a static box and checks contacts, impulses,
 * sensors, ray casts and handle reuse. The fixture's world starts with that one ground shape, and
 * the tests drop balls or add static shapes above it. Events are read straight after the Step that
 * raised them, because the lists tell of the latest step. User data, not handles, identifies the
 * shapes in events.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics3d/Physics3D.h"

using namespace rt;

namespace {

constexpr float kDt = 0.02f;

struct World3DTest : ::testing::Test {
  Physics3D world;
  Body3DId ground;
  Shape3DId groundShape;

  World3DTest() {
    ground = CreateBody3D(world, {});
    Shape3DDef def;
    def.userData = 100;
    // The numbers are half extents, so the top face lies at y = 0.5; the heights expected below
    // build on that.
    groundShape = CreateBox3DShape(world, ground, def, {{5, 0.5f, 5}, {}});
  }

  Body3DId Ball(Float3 at, std::uint64_t user, bool sensor = false, Body3DType type = Body3DType::Dynamic) {
    Body3DDef d;
    d.type = type;
    d.position = at;
    Body3DId b = CreateBody3D(world, d);
    Shape3DDef s;
    s.userData = user;
    s.isSensor = sensor;
    CreateSphere3DShape(world, b, s, {0.5f, {}});
    return b;
  }

  // Returns the index of the step that raised a contact, or -1. It stops right there, so the
  // caller can still read that step's events.
  int StepUntilContact(int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
      world.Step(kDt);
      if (!world.ContactBeginEvents().empty()) return i;
    }
    return -1;
  }
};

TEST_F(World3DTest, FallingBallRestsOnTheBoxWithOneBeginEventAndEndsWhenDestroyed) {
  Body3DId ball = Ball({0, 3, 0}, 7);
  ASSERT_GE(StepUntilContact(200), 0);
  ASSERT_EQ(world.ContactBeginEvents().size(), 1u);
  // Copied, because the steps below refill the list.
  const Contact3DBeginEvent e = world.ContactBeginEvents()[0];
  // The ground was made first, so it is shape A.
  EXPECT_EQ(e.userDataA, 100u);
  EXPECT_EQ(e.userDataB, 7u);
  EXPECT_NEAR(e.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
  EXPECT_NEAR(e.point.y, 0.5f, 0.05f);
  EXPECT_LT(e.relativeVelocity.y, -1.0f) << "the ball closes in on the ground";
  int begins = 0;
  for (int i = 0; i < 100; ++i) {
    world.Step(kDt);
    begins += int(world.ContactBeginEvents().size());
    EXPECT_TRUE(world.ContactEndEvents().empty());
  }
  EXPECT_EQ(begins, 0) << "a resting contact does not begin again";
  // Box top 0.5 plus radius 0.5.
  EXPECT_NEAR(Body3DGetPosition(world, ball).y, 1.0f, 0.03f);

  DestroyBody3D(world, ball);
  EXPECT_FALSE(Body3DIsValid(world, ball));
  Body3DSetLinearVelocity(world, ball, {1, 0, 0});  // stale: nothing happens
  // The end event comes from the step after the destruction, and still carries the destroyed
  // ball's user data.
  world.Step(kDt);
  ASSERT_EQ(world.ContactEndEvents().size(), 1u);
  EXPECT_EQ(world.ContactEndEvents()[0].userDataB, 7u);
  world.Step(kDt);
  EXPECT_TRUE(world.ContactEndEvents().empty());
}

TEST_F(World3DTest, ImpulseChangesVelocityByImpulseOverMassAndGravityScaleApplies) {
  Body3DId ball = Ball({0, 10, 0}, 1);
  float mass = Body3DGetMass(world, ball);
  // A radius of 0.5 gives r³ = 0.125 and a mass of about 0.524.
  EXPECT_NEAR(mass, 4.0f / 3.0f * 3.14159265f * 0.125f, 1e-3f) << "density 1 × volume";
  Body3DSetGravityScale(world, ball, 0);
  Body3DApplyLinearImpulse(world, ball, {2 * mass, 0, 0});
  world.Step(kDt);
  Float3 v = Body3DGetLinearVelocity(world, ball);
  EXPECT_NEAR(v.x, 2.0f, 1e-3f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f) << "no gravity with scale 0";
  EXPECT_NEAR(Body3DGetMass(world, ground), 0.0f, 0) << "static bodies have no mass";
}

TEST_F(World3DTest, SensorReportsEnterAndLeaveButNeverPushes) {
  Body3DId sensorBody = CreateBody3D(world, MakeBody3DDef(Body3DType::Static, {0, 3, 0}));
  Shape3DDef sd;
  sd.isSensor = true;
  sd.userData = 50;
  // Spans y = 2.75 to 3.25, so a ball of radius 0.5 enters with its centre at 3.75 and leaves at
  // 2.25, well above its resting height of 1.
  Shape3DId sensor = CreateBox3DShape(world, sensorBody, sd, {{1, 0.25f, 1}, {}});
  EXPECT_TRUE(Shape3DIsSensor(world, sensor));
  Ball({0, 5, 0}, 9);
  int enters = 0, leaves = 0;
  for (int i = 0; i < 150; ++i) {
    world.Step(kDt);
    for (auto& e : world.SensorBeginEvents()) {
      ++enters;
      EXPECT_EQ(e.sensorUserData, 50u);
      EXPECT_EQ(e.visitorUserData, 9u);
    }
    for (auto& e : world.SensorEndEvents()) {
      ++leaves;
      EXPECT_EQ(e.sensorUserData, 50u);
    }
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1) << "the ball falls through the sensor onto the ground";
}

TEST_F(World3DTest, RayFindsTheClosestShapeOnItsLayersAndCanSkipSensors) {
  Body3DId near = CreateBody3D(world, MakeBody3DDef(Body3DType::Static, {0, 4, 0}));
  Shape3DDef sensorDef;
  sensorDef.isSensor = true;
  sensorDef.userData = 1;
  sensorDef.filter.categoryBits = 0x2;
  Shape3DId sensor = CreateSphere3DShape(world, near, sensorDef, {0.5f, {}});
  Body3DId capsuleBody = CreateBody3D(world, MakeBody3DDef(Body3DType::Static, {0, 2, 0}));
  Shape3DDef cd;
  cd.userData = 2;
  cd.filter.categoryBits = 0x4;
  Shape3DId capsule = CreateCapsule3DShape(world, capsuleBody, cd, {0.5f, 2.0f, {}});
  world.Step(kDt);

  struct Case {
    const char* what;
    Query3DFilter filter;
    Shape3DId expected;
    float y;
  };
  // Tops along the ray: sensor 4 + 0.5 = 4.5, capsule 2 + 2.0 / 2 = 3 (its height includes the
  // caps), ground 0.5. The filter's first value selects layers by category bits, the second says
  // whether sensors count.
  const Case cases[] = {
      {"everything: the sensor first", {}, sensor, 4.5f},
      {"sensors skipped", {0xFFFFFFFF, false}, capsule, 3.0f},
      {"only the ground's layer", {0x1, true}, groundShape, 0.5f},
      {"a layer nothing is on", {0x8, true}, {}, 0},
  };
  for (const Case& c : cases) {
    RayHit3D hit = world.CastRayClosest({0, 10, 0}, {0, -20, 0}, c.filter);
    EXPECT_EQ(hit.shape, c.expected) << c.what;
    // An index1 of zero is the null handle; a miss has no point or normal to compare.
    if (!c.expected.index1) continue;
    EXPECT_NEAR(hit.point.y, c.y, 1e-3f) << c.what;
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << c.what;
    // Fraction of the 20 long ray: for the sensor (10 - 4.5) / 20 = 0.275.
    EXPECT_NEAR(hit.fraction, (10 - c.y) / 20, 1e-4f) << c.what;
  }
  RayHit3D miss = world.CastRayClosest({20, 10, 0}, {0, -20, 0});
  EXPECT_FALSE(miss.Hit());
  // Ends at 10 - 6.9 = 3.1.
  RayHit3D shortRay = world.CastRayClosest({0, 10, 0}, {0, -6.9f, 0}, {0xFFFFFFFF, false});
  EXPECT_FALSE(shortRay.Hit()) << "the capsule's top at y = 3 is just out of reach";
}

TEST_F(World3DTest, StaleHandlesAreRejectedAndSlotsAreReused) {
  Body3DId a = Ball({0, 5, 0}, 1);
  // Fetched before the destruction, as the body's list is empty afterwards; at() throws if there
  // is no shape.
  Shape3DId shape = Body3DGetShapes(world, a).at(0);
  DestroyShape3D(world, shape);
  EXPECT_FALSE(Shape3DIsValid(world, shape));
  EXPECT_TRUE(Body3DGetShapes(world, a).empty());
  DestroyBody3D(world, a);
  Body3DId b = Ball({0, 5, 0}, 2);
  EXPECT_EQ(b.index1, a.index1) << "the slot is reused";
  EXPECT_FALSE(Body3DIsValid(world, a)) << "with a new generation";
  EXPECT_TRUE(Body3DIsValid(world, b));
  Physics3D other;
  EXPECT_FALSE(Body3DIsValid(other, b)) << "another world's handle";
  // The ground and b remain, with one shape each.
  EXPECT_EQ(world.BodyCount(), 2);
  EXPECT_EQ(world.ShapeCount(), 2);
}

}  // namespace
