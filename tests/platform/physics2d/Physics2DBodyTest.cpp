// Rigid bodies: motion by type, handles, teleport and the simulated flag.
#include <gtest/gtest.h>

#include "Physics2DTestUtil.h"

namespace rt {
namespace {

using test::kFixedStep;

struct MotionCase {
  // Becomes part of the test's name, so it must be unique within the suite and made of letters and
  // digits.
  const char* name;
  BodyType type;
  float gravityScale;
  // A body that is not simulated keeps its velocity but is not moved by it.
  bool simulated;
  bool fixedRotation;
  Float2 velocity;
  float angularVelocity;  // deg/s
  // After one second of 0.02 s steps under gravity (0, -9.81):
  Float2 expectPosition;
  Float2 expectVelocity;
  float expectAngle;  // deg
};

class BodyMotionTest : public ::testing::TestWithParam<MotionCase> {};

// Runs one body per row for 50 steps of 0.02 s and compares its full motion state. Type and
// simulated flag are read back as well, since stepping must not alter them.
TEST_P(BodyMotionTest, OneSecondUnderGravity) {
  const MotionCase& c = GetParam();
  Physics2D world;
  BodyDef bd;
  bd.type = c.type;
  bd.gravityScale = c.gravityScale;
  bd.simulated = c.simulated;
  bd.fixedRotation = c.fixedRotation;
  bd.linearVelocity = c.velocity;
  bd.angularVelocity = c.angularVelocity;
  const BodyId body = CreateBody(world, bd);
  // The circle gives dynamic bodies mass and rotational inertia from its density.
  ASSERT_FALSE(IsNull(CreateCircleShape(world, body, ShapeDef{}, CircleGeometry{0.5f, {}})));

  for (int i = 0; i < 50; ++i) world.Step(kFixedStep);

  // Dynamic rows: Box2D integrates velocity first, so after n sub-steps of h the drop is
  // g·h²·n(n+1)/2 = 4.954 m rather than the continuous 4.905 m.
  const Float2 p = BodyGetPosition(world, body);
  const Float2 v = BodyGetLinearVelocity(world, body);
  EXPECT_NEAR(p.x, c.expectPosition.x, 0.01f);
  EXPECT_NEAR(p.y, c.expectPosition.y, 0.01f);
  EXPECT_NEAR(v.x, c.expectVelocity.x, 0.001f);
  EXPECT_NEAR(v.y, c.expectVelocity.y, 0.001f);
  EXPECT_NEAR(BodyGetAngle(world, body), c.expectAngle, 0.01f);
  EXPECT_EQ(BodyGetType(world, body), c.type);
  EXPECT_EQ(BodyIsSimulated(world, body), c.simulated);
}

// Rows with gravity scale 0 isolate velocity and spin from falling. The static row is given
// velocities but must report zero for both movement and velocity, whereas the non-simulated row
// must report its velocity unchanged. A kinematic body follows its set velocity exactly: (2, 1)
// after one second, turned by 45 degrees.
INSTANTIATE_TEST_SUITE_P(
    ByType, BodyMotionTest,
    ::testing::Values(
        MotionCase{"DynamicFalls", BodyType::Dynamic, 1.0f, true, false, {}, 0.0f, {0, -4.954f}, {0, -9.81f}, 0},
        MotionCase{"DynamicHalfGravity", BodyType::Dynamic, 0.5f, true, false, {}, 0.0f, {0, -2.477f}, {0, -4.905f}, 0},
        MotionCase{"DynamicNoGravityCoasts", BodyType::Dynamic, 0.0f, true, false, {1, 0}, 0.0f, {1, 0}, {1, 0}, 0},
        MotionCase{"DynamicNegativeGravityRises", BodyType::Dynamic, -1.0f, true, false, {}, 0.0f, {0, 4.954f},
                   {0, 9.81f}, 0},
        MotionCase{"DynamicSpins", BodyType::Dynamic, 0.0f, true, false, {}, 90.0f, {}, {}, 90},
        MotionCase{"DynamicFixedRotationDoesNotSpin", BodyType::Dynamic, 0.0f, true, true, {}, 90.0f, {}, {}, 0},
        MotionCase{"KinematicIgnoresGravity", BodyType::Kinematic, 1.0f, true, false, {2, 1}, 45.0f, {2, 1}, {2, 1},
                   45},
        MotionCase{"StaticNeverMoves", BodyType::Static, 1.0f, true, false, {2, 1}, 45.0f, {}, {}, 0},
        MotionCase{"NonSimulatedDynamicStaysAndKeepsVelocity", BodyType::Dynamic, 1.0f, false, false, {2, 0}, 0.0f,
                   {}, {2, 0}, 0}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST(BodyTest, StopAndRelaunchLikeAPaddleBall) {
  // The game's ball is parked as non-simulated kinematic and relaunched as simulated dynamic.
  Physics2D world;
  const auto ball = test::MakeCircleBody(world, BodyType::Dynamic, {0, 0}, {0, 5}, 0.25f);
  world.Step(kFixedStep);
  BodySetSimulated(world, ball.body, false);
  BodySetType(world, ball.body, BodyType::Kinematic);
  BodySetLinearVelocity(world, ball.body, {0, 0});
  const Float2 parked = BodyGetPosition(world, ball.body);
  for (int i = 0; i < 10; ++i) world.Step(kFixedStep);
  // Compared exactly, without a tolerance: a parked body must not drift at all over ten steps.
  EXPECT_EQ(BodyGetPosition(world, ball.body), parked);

  BodySetSimulated(world, ball.body, true);
  BodySetType(world, ball.body, BodyType::Dynamic);
  // Without gravity the second at velocity (3, 4) is a straight line, so the ball must end 3 and 4
  // units from where it was parked.
  BodySetGravityScale(world, ball.body, 0.0f);
  BodySetLinearVelocity(world, ball.body, {3, 4});
  for (int i = 0; i < 50; ++i) world.Step(kFixedStep);
  const Float2 p = BodyGetPosition(world, ball.body);
  EXPECT_NEAR(p.x - parked.x, 3.0f, 1e-3f);
  EXPECT_NEAR(p.y - parked.y, 4.0f, 1e-3f);
  // Box2D gives kinematic bodies no mass, so a positive value shows that it was worked out again
  // on the return to dynamic.
  EXPECT_GT(BodyGetMass(world, ball.body), 0.0f);
}

// Angles and angular velocities are in degrees here. They are compared with a tolerance because of
// the conversion, while the position must come back exactly.
TEST(BodyTest, TransformAndStateRoundTrip) {
  Physics2D world;
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  bd.angle = 30.0f;
  bd.userData = 77;
  const BodyId body = CreateBody(world, bd);
  EXPECT_NEAR(BodyGetAngle(world, body), 30.0f, 1e-4f);
  EXPECT_EQ(BodyGetUserData(world, body), 77u);

  BodySetTransform(world, body, {4, -2}, -120.0f);
  EXPECT_EQ(BodyGetPosition(world, body), (Float2{4, -2}));
  EXPECT_NEAR(BodyGetAngle(world, body), -120.0f, 1e-4f);
  BodySetAngularVelocity(world, body, 180.0f);
  EXPECT_NEAR(BodyGetAngularVelocity(world, body), 180.0f, 1e-3f);
  BodySetFixedRotation(world, body, true);
  EXPECT_TRUE(BodyIsFixedRotation(world, body));
  // Fixing the rotation also clears the spin of 180 degrees per second set just before, and later
  // attempts to set one have no effect.
  EXPECT_EQ(BodyGetAngularVelocity(world, body), 0.0f);
  BodySetAngularVelocity(world, body, 90.0f);
  EXPECT_EQ(BodyGetAngularVelocity(world, body), 0.0f);
  BodySetUserData(world, body, 78);
  EXPECT_EQ(BodyGetUserData(world, body), 78u);
}

TEST(BodyTest, ImpulseChangesVelocityByImpulseOverMass) {
  Physics2D world(test::NoGravity());
  // The half extents of 0.5 make a box of 1 by 1 m with mass 1, so the velocity change equals the
  // impulse: (2, -3).
  const auto box = test::MakeBoxBody(world, BodyType::Dynamic, {0, 0}, {0.5f, 0.5f});  // 1 m² at 1 kg/m²
  ASSERT_NEAR(BodyGetMass(world, box.body), 1.0f, 1e-4f);
  BodyApplyLinearImpulse(world, box.body, {2, -3});
  // Read without a step in between, so the impulse must act on the velocity immediately.
  EXPECT_NEAR(BodyGetLinearVelocity(world, box.body).x, 2.0f, 1e-4f);
  EXPECT_NEAR(BodyGetLinearVelocity(world, box.body).y, -3.0f, 1e-4f);
}

TEST(BodyHandleTest, StaleHandleDoesNotReachTheBodyThatReusedItsSlot) {
  Physics2D world;
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  bd.userData = 1;
  const BodyId old = CreateBody(world, bd);
  const ShapeId oldShape = CreateCircleShape(world, old, ShapeDef{}, CircleGeometry{0.5f, {}});
  // Destroying a body takes its shapes with it, so both handles go stale and both counts return to
  // zero.
  DestroyBody(world, old);
  EXPECT_FALSE(BodyIsValid(world, old));
  EXPECT_FALSE(ShapeIsValid(world, oldShape));
  EXPECT_EQ(world.BodyCount(), 0);
  EXPECT_EQ(world.ShapeCount(), 0);

  bd.userData = 2;
  bd.position = {5, 5};
  const BodyId fresh = CreateBody(world, bd);
  const ShapeId freshShape = CreateCircleShape(world, fresh, ShapeDef{}, CircleGeometry{0.5f, {}});
  // These are preconditions: unless the new body and shape land in the old slots, the calls below
  // could not reach them and the test would prove nothing.
  ASSERT_EQ(fresh.index1, old.index1);  // the slot is reused...
  ASSERT_NE(fresh, old);                // ...under a new generation
  ASSERT_EQ(freshShape.index1, oldShape.index1);

  // Each call goes through a stale handle and must do nothing. The values differ from the new
  // body's state, for instance (-9, -9) against (5, 5), so a call that got through would show in
  // the checks that follow.
  BodySetTransform(world, old, {-9, -9}, 0);
  BodySetLinearVelocity(world, old, {100, 0});
  BodySetSimulated(world, old, false);
  BodySetType(world, old, BodyType::Static);
  BodySetUserData(world, old, 99);
  DestroyBody(world, old);
  ShapeSetEnabled(world, oldShape, false);
  ShapeSetUserData(world, oldShape, 99);
  DestroyShape(world, oldShape);

  EXPECT_TRUE(BodyIsValid(world, fresh));
  EXPECT_TRUE(ShapeIsValid(world, freshShape));
  EXPECT_EQ(BodyGetPosition(world, fresh), (Float2{5, 5}));
  EXPECT_EQ(BodyGetLinearVelocity(world, fresh), (Float2{0, 0}));
  EXPECT_TRUE(BodyIsSimulated(world, fresh));
  EXPECT_EQ(BodyGetType(world, fresh), BodyType::Dynamic);
  EXPECT_EQ(BodyGetUserData(world, fresh), 2u);
  EXPECT_TRUE(ShapeIsEnabled(world, freshShape));
  EXPECT_EQ(ShapeGetUserData(world, freshShape), 0u);
  // The list holds only the new shape, so the stale DestroyShape removed nothing and no trace of
  // the old one is left.
  EXPECT_EQ(BodyGetShapes(world, fresh), std::vector<ShapeId>{freshShape});
  EXPECT_EQ(world.BodyCount(), 1);

  // Stale reads answer defaults.
  EXPECT_EQ(BodyGetUserData(world, old), 0u);
  EXPECT_EQ(BodyGetMass(world, old), 0.0f);
  EXPECT_TRUE(IsNull(ShapeGetBody(world, oldShape)));
  // A shape can't be attached through a stale body handle; the result is a null shape.
  EXPECT_TRUE(IsNull(CreateCircleShape(world, old, ShapeDef{}, CircleGeometry{0.5f, {}})));
}

TEST(BodyHandleTest, NullAndForeignHandlesAreRejected) {
  Physics2D a;
  Physics2D b;
  const BodyId inA = CreateBody(a, BodyDef{});
  const BodyId inB = CreateBody(b, BodyDef{});
  // Both bodies share an index, so the index alone can't tell the two worlds apart and validation
  // must use the rest of the handle.
  ASSERT_EQ(inA.index1, inB.index1);
  EXPECT_FALSE(BodyIsValid(a, inB));
  EXPECT_FALSE(BodyIsValid(a, BodyId{}));
  // An index past the bodies created must be rejected even though world and generation match a
  // live body.
  EXPECT_FALSE(BodyIsValid(a, BodyId{inA.index1 + 5, inA.world0, inA.generation}));
  // Destroying through another world's handle must leave both bodies alone: the one it names and
  // the one with the same index in this world.
  DestroyBody(a, inB);
  EXPECT_TRUE(BodyIsValid(a, inA));
  EXPECT_TRUE(BodyIsValid(b, inB));
  EXPECT_TRUE(IsNull(CreateBoxShape(a, BodyId{}, ShapeDef{}, BoxGeometry{{1, 1}, {}, 0})));
}

}  // namespace
}  // namespace rt
