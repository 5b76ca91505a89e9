// Shapes: geometry checks, two-sided edge loops, bounds, filtering, enable / disable, queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Physics2DTestUtil.h"

namespace rt {
namespace {

using test::kFixedStep;

// One loop candidate for the suite below; valid says whether creation should yield a shape.
struct LoopCase {
  const char* name;
  std::vector<Float2> points;
  bool valid;
};

class EdgeLoopGeometryTest : public ::testing::TestWithParam<LoopCase> {};

// Each case gets a fresh world, so the shape count must end at exactly 0 or 1. The count is
// checked beside the returned id because a rejected loop must also leave no shape behind on the
// body.
TEST_P(EdgeLoopGeometryTest, AcceptsOnlyUsableLoops) {
  const LoopCase& c = GetParam();
  Physics2D world;
  const BodyId body = CreateBody(world, BodyDef{});
  const ShapeId loop = CreateEdgeLoopShape(world, body, ShapeDef{}, EdgeLoopGeometry{c.points});
  EXPECT_EQ(!IsNull(loop), c.valid);
  EXPECT_EQ(world.ShapeCount(), c.valid ? 1 : 0);
}

// NaN compares false with everything, so a range check such as "size <= 0" does not catch it. The
// box and circle test further down uses it as well.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The square runs clockwise and the triangle counterclockwise, so either winding must be accepted.
// What counts is the number of distinct points left: DuplicatesDroppedStillThree has five points,
// loses one exact repeat and one point 1 mm from its neighbour, and keeps three. TwoPointsClosed
// has three entries, but the last repeats the first, which leaves two and fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeLoopGeometryTest,
    ::testing::Values(LoopCase{"Square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
                      LoopCase{"SquareRepeatingFirstPoint", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, true},
                      LoopCase{"Triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
                      LoopCase{"DuplicatesDroppedStillThree", {{0, 0}, {0, 0}, {1, 0}, {1, 0.001f}, {0, 1}}, true},
                      LoopCase{"TwoPoints", {{0, 0}, {1, 0}}, false},
                      LoopCase{"TwoPointsClosed", {{0, 0}, {1, 0}, {0, 0}}, false},
                      LoopCase{"Empty", {}, false},
                      LoopCase{"NotFinite", {{0, 0}, {kNaN, 1}, {1, 0}}, false}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// Tries a zero half width, a negative half height, a NaN centre, a zero radius and a NaN radius,
// all on one body.
TEST(ShapeGeometryTest, RejectsDegenerateBoxesAndCircles) {
  Physics2D world;
  const BodyId body = CreateBody(world, BodyDef{});
  EXPECT_TRUE(IsNull(CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{0, 1}, {}, 0})));
  EXPECT_TRUE(IsNull(CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{1, -1}, {}, 0})));
  EXPECT_TRUE(IsNull(CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{1, 1}, {kNaN, 0}, 0})));
  EXPECT_TRUE(IsNull(CreateCircleShape(world, body, ShapeDef{}, CircleGeometry{0, {}})));
  EXPECT_TRUE(IsNull(CreateCircleShape(world, body, ShapeDef{}, CircleGeometry{kNaN, {}})));
  EXPECT_FALSE(IsNull(CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{0.01f, 1}, {}, 0})));
  // Only the thin but legal box, 0.01 m in half width, is counted, so the five refused shapes left
  // nothing behind.
  EXPECT_EQ(world.ShapeCount(), 1);
}

// Velocities are vertical in every case, so the ball meets only the top or bottom line of the loop
// and never its sides.
struct SideCase {
  const char* name;
  Float2 start;
  Float2 velocity;
};

class EdgeLoopSidesTest : public ::testing::TestWithParam<SideCase> {};

// Screen-edge walls must stop a ball from inside, and a bottom strip must stop one coming
// from above, so edge loops block from both sides.
TEST_P(EdgeLoopSidesTest, BallBouncesBackOnItsOwnSide) {
  const SideCase& c = GetParam();
  Physics2D world(test::NoGravity());
  // The walls are lines at x = ±2 and y = ±1. They have no bounce of their own; the ball's
  // restitution of 1 is enough because Box2D uses the larger of the two values.
  test::MakeWalls(world, 2.0f, 1.0f);
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, c.start, c.velocity, 0.2f, test::Material(1.0f, 0.0f));
  // Looking at y alone is enough because every start has x within the side walls.
  const bool inside = std::abs(c.start.y) < 1.0f;
  // 25 steps are 0.5 s, or 1.5 m of travel. From the centre the ball touches at y = 0.8 and comes
  // back to about y = 0.1; reaching the opposite wall would take 2.4 m. From y = 2 it touches at
  // 1.2 and returns to about 1.9.
  for (int i = 0; i < 25; ++i) world.Step(kFixedStep);  // one bounce, not two
  const Float2 p = BodyGetPosition(world, ball.body);
  const Float2 v = BodyGetLinearVelocity(world, ball.body);
  EXPECT_EQ(std::abs(p.y) < 1.0f, inside) << "y=" << p.y;
  EXPECT_NEAR(v.y, -c.velocity.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeLoopSidesTest,
                         ::testing::Values(SideCase{"FromInsideUp", {0, 0}, {0, 3}},
                                           SideCase{"FromInsideDown", {0.5f, 0}, {0, -3}},
                                           SideCase{"FromAbove", {0, 2}, {0, -3}},
                                           SideCase{"FromBelow", {-1, -2}, {0, 3}}),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

// Puts four shapes on one turned and shifted body and compares their world bounds with values
// worked out by hand. A local point (x, y) lands at (10 - y, 20 + x), so the box, local x from -1
// to 3 and y within ±0.5, spans x 9.5 to 10.5 and y 19 to 23.
TEST(ShapeBoundsTest, AabbFollowsGeometryAndBodyTransform) {
  Physics2D world;
  BodyDef bd;
  bd.position = {10, 20};
  bd.angle = 90.0f;
  const BodyId body = CreateBody(world, bd);
  // Body turned by 90°: local +x points along world +y.
  const ShapeId box = CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{2, 0.5f}, {1, 0}, 0});
  // The shape angle adds to the body angle: 90 - 45 = 45 degrees. The square then stands on a
  // corner and reaches half its diagonal, √2, in each direction.
  const ShapeId tilted = CreateBoxShape(world, body, ShapeDef{}, BoxGeometry{{1, 1}, {}, -45.0f});
  // The local centre (0, 2) turns into (-2, 0), so the circle sits at (8, 20) in the world.
  const ShapeId circle = CreateCircleShape(world, body, ShapeDef{}, CircleGeometry{0.5f, {0, 2}});
  const std::vector<Float2> pts{{0, 0}, {3, 0}, {3, 1}};
  const ShapeId loop = CreateEdgeLoopShape(world, body, ShapeDef{}, EdgeLoopGeometry{pts});

  // The tolerance of 1e-4 demands tight bounds; the margin Box2D adds to its broad-phase boxes
  // would fail here.
  auto expectBox = [&](ShapeId id, Float2 lower, Float2 upper) {
    const Aabb2D a = ShapeGetAabb(world, id);
    EXPECT_NEAR(a.lower.x, lower.x, 1e-4f);
    EXPECT_NEAR(a.lower.y, lower.y, 1e-4f);
    EXPECT_NEAR(a.upper.x, upper.x, 1e-4f);
    EXPECT_NEAR(a.upper.y, upper.y, 1e-4f);
  };
  expectBox(box, {9.5f, 19}, {10.5f, 23});
  const float r = std::sqrt(2.0f);
  expectBox(tilted, {10 - r, 20 - r}, {10 + r, 20 + r});
  expectBox(circle, {7.5f, 19.5f}, {8.5f, 20.5f});
  expectBox(loop, {9, 20}, {10, 23});

  // Bounds of a disabled shape still describe its geometry; a moved body moves them.
  ShapeSetEnabled(world, box, false);
  BodySetTransform(world, body, {0, 0}, 0);
  expectBox(box, {-1, -0.5f}, {3, 0.5f});
  // A null id is allowed and gives a box of zero width.
  EXPECT_EQ(ShapeGetAabb(world, ShapeId{}).Width(), 0.0f);
}

// Filters are written as category bits, then mask bits. A pair collides only if each shape's
// category shares a bit with the other's mask.
struct FilterCase {
  const char* name;
  ShapeFilter ball;
  ShapeFilter wall;
  bool collide;
};

class ShapeFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Checks the outcome twice, by begin events and by where the ball ends. In 1 s it covers 4 m:
// unhindered it reaches x = 2, while a bounce at x = -0.45 sends it back to about x = -2.9.
TEST_P(ShapeFilterTest, CategoryAndMaskDecideContact) {
  const FilterCase& c = GetParam();
  Physics2D world(test::NoGravity());
  ShapeDef wallDef;
  wallDef.filter = c.wall;
  test::MakeBoxBody(world, BodyType::Static, {0, 0}, {0.25f, 3}, wallDef);
  ShapeDef ballDef = test::Material(1.0f, 0.0f);
  ballDef.filter = c.ball;
  const auto ball = test::MakeCircleBody(world, BodyType::Dynamic, {-2, 0}, {4, 0}, 0.2f, ballDef);
  int begins = 0;
  for (int i = 0; i < 50; ++i) {
    world.Step(kFixedStep);
    begins += static_cast<int>(world.ContactBeginEvents().size());
  }
  EXPECT_EQ(begins, c.collide ? 1 : 0);
  EXPECT_EQ(BodyGetPosition(world, ball.body).x < 0.0f, c.collide);
}

// One failing direction is enough to prevent contact. In WallMaskExcludesBall the ball accepts the
// wall, but 0x0004 & 0x0003 is 0. NoCategory can match no mask at all, not even 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeFilterTest,
    ::testing::Values(FilterCase{"Defaults", {}, {}, true},
                      FilterCase{"BallMaskExcludesWall", {0x0002, 0xFFFD}, {0x0002, 0xFFFF}, false},
                      FilterCase{"WallMaskExcludesBall", {0x0004, 0xFFFF}, {0x0001, 0x0003}, false},
                      FilterCase{"BothMasksInclude", {0x0004, 0x0008}, {0x0008, 0x0004}, true},
                      FilterCase{"NoCategory", {0x0000, 0xFFFF}, {}, false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(ShapeFilterTest, ChangedFilterTakesEffectOnTheNextStep) {
  Physics2D world(test::NoGravity());
  const auto wall = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {0.25f, 3});
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, {-1, 0}, {4, 0}, 0.2f, test::Material(1.0f, 0.0f));
  ShapeSetFilter(world, wall.shape, ShapeFilter{0x0002, 0xFFFF});
  EXPECT_EQ(ShapeGetFilter(world, wall.shape), (ShapeFilter{0x0002, 0xFFFF}));
  // This is the change that separates the pair: the wall's category 0x0002 is not in the ball's
  // mask 0x0001. The wall's own mask still accepts the ball.
  ShapeSetFilter(world, ball.shape, ShapeFilter{0x0001, 0x0001});
  for (int i = 0; i < 50; ++i) world.Step(kFixedStep);
  // Passing through puts the ball near x = 3; a bounce would have left it near x = -3.9.
  EXPECT_GT(BodyGetPosition(world, ball.body).x, 1.0f);
}

TEST(ShapeEnableTest, DisabledWallLetsTheBallThroughAndEnabledWallStopsItAgain) {
  Physics2D world(test::NoGravity());
  const auto wall = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {0.25f, 3});
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, {-1, 0}, {4, 0}, 0.2f, test::Material(1.0f, 0.0f));
  ShapeSetEnabled(world, wall.shape, false);
  EXPECT_FALSE(ShapeIsEnabled(world, wall.shape));
  // The point is the wall's centre. No step has run since the wall was disabled, so queries must
  // respect the flag at once.
  EXPECT_TRUE(IsNull(world.OverlapPoint({0, 0})));
  // 0.5 s at 4 m/s takes the ball from x = -1 to x = 1, clear of the wall face at 0.25. Enabling
  // the wall afterwards therefore starts no overlap.
  for (int i = 0; i < 25; ++i) {
    world.Step(kFixedStep);
    EXPECT_TRUE(world.ContactBeginEvents().empty());
  }
  EXPECT_GT(BodyGetPosition(world, ball.body).x, 0.5f);  // passed through

  ShapeSetEnabled(world, wall.shape, true);  // ball now on the far side, moving away
  BodySetLinearVelocity(world, ball.body, {-4, 0});
  // On the way back the ball touches at x = 0.45 and bounces to about x = 1.9, which gives the
  // single begin event expected below.
  int begins = 0;
  for (int i = 0; i < 25; ++i) {
    world.Step(kFixedStep);
    begins += static_cast<int>(world.ContactBeginEvents().size());
  }
  EXPECT_EQ(begins, 1);
  EXPECT_GT(BodyGetPosition(world, ball.body).x, 0.0f);
  EXPECT_GT(BodyGetLinearVelocity(world, ball.body).x, 3.9f);
  EXPECT_EQ(world.OverlapPoint({0, 0}), wall.shape);
}

// Mass is density times area over the enabled shapes: 2 x 2 m gives 4 kg and the second box adds 1
// kg. Nothing is stepped here, so each change must update the mass immediately.
TEST(ShapeEnableTest, DisablingTheOnlyShapeDropsItsMassUntilEnabled) {
  Physics2D world(test::NoGravity());
  const auto box = test::MakeBoxBody(world, BodyType::Dynamic, {0, 0}, {1, 1}, ShapeDef{});  // 4 kg
  ASSERT_NEAR(BodyGetMass(world, box.body), 4.0f, 1e-4f);
  const ShapeId second = CreateBoxShape(world, box.body, ShapeDef{}, BoxGeometry{{0.5f, 0.5f}, {3, 0}, 0});
  EXPECT_NEAR(BodyGetMass(world, box.body), 5.0f, 1e-4f);
  ShapeSetEnabled(world, second, false);
  EXPECT_NEAR(BodyGetMass(world, box.body), 4.0f, 1e-4f);
  ShapeSetEnabled(world, second, true);
  EXPECT_NEAR(BodyGetMass(world, box.body), 5.0f, 1e-4f);
}

// The ball has 0.55 m to fall and needs about 10 of the 20 steps; with no bounce on either side it
// then stays on the floor.
TEST(ShapeMaterialTest, RestitutionChangedMidContactIsUsed) {
  Physics2D world(test::NoGravity());
  const auto floor = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {3, 0.25f}, test::Material(0.0f, 0.0f));
  const auto ball =
      test::MakeCircleBody(world, BodyType::Dynamic, {0, 1}, {0, -3}, 0.2f, test::Material(0.0f, 0.0f));
  // Lower the ball onto the floor, then make the pair elastic and hit again.
  for (int i = 0; i < 20; ++i) world.Step(kFixedStep);
  ASSERT_NEAR(BodyGetLinearVelocity(world, ball.body).y, 0.0f, 0.05f);
  // The ball still touches the floor, so the new value has to reach a contact that already exists,
  // not just later ones.
  ShapeSetRestitution(world, floor.shape, 1.0f);
  EXPECT_EQ(ShapeGetRestitution(world, floor.shape), 1.0f);
  BodySetLinearVelocity(world, ball.body, {0, -3});
  // A single step must already show the reflected velocity.
  world.Step(kFixedStep);
  EXPECT_NEAR(BodyGetLinearVelocity(world, ball.body).y, 3.0f, 0.05f);
}

// A default filter also finds sensors, as the InSensor case relies on.
struct PointCase {
  const char* name;
  Float2 point;
  QueryFilter filter;
  int expect;  // index into {box, circle, sensor}, -1 = none
};

class OverlapPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(OverlapPointTest, FindsTheShapeUnderThePoint) {
  const PointCase& c = GetParam();
  Physics2D world;
  ShapeDef boxDef;
  boxDef.filter.categoryBits = 0x0002;
  const auto box = test::MakeBoxBody(world, BodyType::Static, {0, 0}, {1, 1}, boxDef);
  const auto circle = test::MakeCircleBody(world, BodyType::Dynamic, {5, 0}, {}, 1.0f);
  const auto sensor = test::MakeBoxBody(world, BodyType::Static, {-5, 0}, {1, 1}, test::SensorDef());
  test::MakeWalls(world, 10, 10);
  // The order must match the indices used in PointCase::expect.
  const ShapeId all[] = {box.shape, circle.shape, sensor.shape};
  const ShapeId found = world.OverlapPoint(c.point, c.filter);
  if (c.expect < 0) {
    EXPECT_TRUE(IsNull(found));
  } else {
    EXPECT_EQ(found, all[c.expect]);
  }
}

// CircleCornerIsOutside is 0.9 m off the centre on both axes, a distance of about 1.27 m. That is
// inside the circle's bounding box but outside its 1 m radius, so a bounds check alone would fail.
// An edge loop has no interior, so a point on its line finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapPointTest,
    ::testing::Values(PointCase{"InBox", {0.9f, -0.9f}, {}, 0}, PointCase{"InCircle", {5.5f, 0.5f}, {}, 1},
                      PointCase{"CircleCornerIsOutside", {5.9f, 0.9f}, {}, -1},
                      PointCase{"InSensor", {-5, 0}, {}, 2},
                      PointCase{"SensorsExcluded", {-5, 0}, QueryFilter{0xFFFF, false}, -1},
                      PointCase{"MaskExcludesBox", {0, 0}, QueryFilter{0x0001, true}, -1},
                      PointCase{"MaskSelectsBox", {0, 0}, QueryFilter{0x0002, true}, 0},
                      PointCase{"OnEdgeLoopLineFindsNothing", {10, 0}, {}, -1},
                      PointCase{"Empty", {2.5f, 0}, {}, -1}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

// The translation is relative to the origin, not an end point. Point and normal are ignored when
// no hit is expected.
struct RayCase {
  const char* name;
  Float2 origin;
  Float2 translation;
  QueryFilter filter;
  int expect;  // index into {near box, far box, sensor}, -1 = none
  Float2 point;
  Float2 normal;
};

class RayCastTest : public ::testing::TestWithParam<RayCase> {};

TEST_P(RayCastTest, ReportsTheClosestHit) {
  const RayCase& c = GetParam();
  Physics2D world;
  ShapeDef nearDef;
  nearDef.filter.categoryBits = 0x0002;
  const auto nearBox = test::MakeBoxBody(world, BodyType::Static, {2, 0}, {0.5f, 0.5f}, nearDef);
  const auto farBox = test::MakeBoxBody(world, BodyType::Static, {5, 0}, {0.5f, 0.5f});
  const auto sensor = test::MakeBoxBody(world, BodyType::Static, {0, 3}, {0.5f, 0.5f}, test::SensorDef());
  // The order must match the indices used in RayCase::expect.
  const ShapeId all[] = {nearBox.shape, farBox.shape, sensor.shape};
  const RayHit2D hit = world.CastRayClosest(c.origin, c.translation, c.filter);
  if (c.expect < 0) {
    EXPECT_FALSE(hit.Hit());
    return;
  }
  ASSERT_TRUE(hit.Hit());
  EXPECT_EQ(hit.shape, all[c.expect]);
  EXPECT_NEAR(hit.point.x, c.point.x, 0.02f);
  EXPECT_NEAR(hit.point.y, c.point.y, 0.02f);
  EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
  EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
  // The fraction is the share of the translation covered before the hit: NearestOfTwo hits at 1.5
  // m of 10 m, so 0.15. The division is reached only after a hit, so the zero-length case never
  // gets here.
  const float along = test::Length(hit.point - c.origin) / test::Length(c.translation);
  EXPECT_NEAR(hit.fraction, along, 1e-3f);
}

// Hits lie on the face turned towards the ray's origin, with the normal pointing back at it:
// coming from x = 10, the far box is met at 5.5 with normal +x. TooShort ends at x = 1, before the
// near face at 1.5. A ray starting inside a box ignores that box and goes on to the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayCastTest,
    ::testing::Values(RayCase{"NearestOfTwo", {0, 0}, {10, 0}, {}, 0, {1.5f, 0}, {-1, 0}},
                      RayCase{"FromTheOtherSide", {10, 0}, {-10, 0}, {}, 1, {5.5f, 0}, {1, 0}},
                      RayCase{"MaskSkipsNearBox", {0, 0}, {10, 0}, QueryFilter{0x0001, true}, 1, {4.5f, 0}, {-1, 0}},
                      RayCase{"TooShort", {0, 0}, {1, 0}, {}, -1, {}, {}},
                      RayCase{"StartingInsideSkipsThatBox", {2, 0}, {8, 0}, {}, 1, {4.5f, 0}, {-1, 0}},
                      RayCase{"HitsSensor", {0, 0}, {0, 10}, {}, 2, {0, 2.5f}, {0, -1}},
                      RayCase{"SensorsExcluded", {0, 0}, {0, 10}, QueryFilter{0xFFFF, false}, -1, {}, {}},
                      RayCase{"ZeroLength", {0, 0}, {0, 0}, {}, -1, {}, {}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

// Both switches are followed by queries without a step between, so they must act immediately. The
// shape keeps its id while its body is not simulated.
TEST(QueryTest, NonSimulatedBodiesAreInvisibleToQueries) {
  Physics2D world;
  const auto box = test::MakeBoxBody(world, BodyType::Static, {2, 0}, {0.5f, 0.5f});
  BodySetSimulated(world, box.body, false);
  EXPECT_TRUE(IsNull(world.OverlapPoint({2, 0})));
  EXPECT_FALSE(world.CastRayClosest({0, 0}, {5, 0}).Hit());
  BodySetSimulated(world, box.body, true);
  EXPECT_EQ(world.OverlapPoint({2, 0}), box.shape);
  EXPECT_TRUE(world.CastRayClosest({0, 0}, {5, 0}).Hit());
}

}  // namespace
}  // namespace rt
