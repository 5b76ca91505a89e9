/*
 * Checks 3D bodies, triggers and ray casts in small scenes. Falling and pushed bodies are advanced
 * by the fixture's driver and judged by their transforms and by the callbacks kept in
 * ContactLog3D. Ray casts go straight to the physics service without a single step, so they show
 * that shapes are created and brought up to date by the query itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Rigidbody3D.h"

using rt::Vec3;

namespace {

// Keeps callbacks in the order they arrive and copies each collision for later inspection. Trigger
// events leave `collisions` alone, so at(0) is the first solid hit even when a trigger was crossed
// before it.
struct ContactLog3D : rt::Component {
  std::vector<std::string> events;
  std::vector<rt::Collision3D> collisions;
  void OnCollisionEnter3D(const rt::Collision3D& c) override {
    events.push_back("collide:" + c.gameObject->name());
    collisions.push_back(c);
  }
  void OnTriggerEnter3D(rt::Collider3D& o) override { events.push_back("enter:" + o.gameObject().name()); }
  void OnTriggerExit3D(rt::Collider3D& o) override { events.push_back("exit:" + o.gameObject().name()); }
};

class Bodies3DTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::GameObject& Ball(Vec3 at) {
    auto& o = Make("ball", at);
    o.AddComponent<rt::Rigidbody3D>();
    o.AddComponent<rt::SphereCollider3D>().radius = 0.5f;
    o.AddComponent<ContactLog3D>();
    return o;
  }
  // Makes a box centred on `at` with no body of its own, so it stays put and shows up with a null
  // rigidbody in the other side's collision. With `trigger` set it reports overlaps and stops
  // nothing.
  rt::GameObject& Box(const char* name, Vec3 at, Vec3 size, bool trigger = false) {
    auto& o = Make(name, at);
    auto& c = o.AddComponent<rt::BoxCollider3D>();
    c.size = size;
    c.isTrigger = trigger;
    o.AddComponent<ContactLog3D>();
    return o;
  }
  static ContactLog3D& LogOf(rt::GameObject& o) { return *o.GetComponent<ContactLog3D>(); }
};

// The gate fills y from 2.4 to 2.6. The ball starts with its underside at 3.5, clear above it, and
// has left once its centre is below 1.9. It lands with its centre at 1, so the exit must come
// before the collision.
TEST_F(Bodies3DTest, FallingBodyPassesATriggerLandsOnTheGroundAndBothSidesHearEachEvent) {
  auto& ball = Ball({0, 4, 0});
  auto& gate = Box("gate", {0, 2.5f, 0}, {2, 0.2f, 2}, true);
  auto& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
  driver.RunFor(2.5);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.05f);
  EXPECT_EQ(LogOf(ball).events, (std::vector<std::string>{"enter:gate", "exit:gate", "collide:ground"}));
  EXPECT_EQ(LogOf(gate).events, (std::vector<std::string>{"enter:ball", "exit:ball"}));
  ASSERT_EQ(LogOf(ground).events, std::vector<std::string>{"collide:ball"});
  const auto& fromBall = LogOf(ball).collisions.at(0);
  EXPECT_EQ(fromBall.collider, ground.GetComponent<rt::Collider3D>());
  EXPECT_EQ(fromBall.rigidbody, nullptr);
  EXPECT_NEAR(fromBall.normal.y, 1.0f, 1e-3f) << "from the ground towards the ball";
  EXPECT_LT(fromBall.relativeVelocity.y, -1.0f);
  EXPECT_EQ(LogOf(ground).collisions.at(0).rigidbody, ball.GetComponent<rt::Rigidbody3D>());
}

TEST_F(Bodies3DTest, RaysSeeCollidersWhereTheirObjectsAreNowOnTheDefaultLayers) {
  auto& target = Box("target", {0, 0, 10}, {2, 2, 2});
  auto& hidden = Box("hidden", {0, 0, 5}, {1, 1, 1});
  // Layers are bits of the ray's mask, so layer 2 is bit 4u. The default mask lacks that bit, and
  // the first ray passes this nearer box and hits the target, whose front face is at z = 10 - 1 =
  // 9.
  hidden.layer = 2;  // "Ignore Raycast"
  auto& svc = rt::Physics3DService::Get();
  rt::RaycastHit3D hit;
  ASSERT_TRUE(svc.Raycast({{0, 0, 0}, {0, 0, 1}}, hit)) << "shapes are made on demand";
  EXPECT_EQ(hit.collider, target.GetComponent<rt::Collider3D>());
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Adding 4u to the default layers lets the ray stop at the nearer box, which also shows that the
  // closest hit is the one returned.
  ASSERT_TRUE(svc.Raycast({{0, 0, 0}, {0, 0, 1}}, hit, 100.0f, rt::Physics3DService::kDefaultRaycastLayers | 4u));
  EXPECT_EQ(hit.collider, hidden.GetComponent<rt::Collider3D>()) << "asked for its layer too";

  target.transform().SetPosition({5, 0, 10});  // moved by code, no physics step since
  EXPECT_FALSE(svc.Raycast({{0, 0, 0}, {0, 0, 1}}, hit));
  // The ray now points at the moved target, so the distance limit of 8 is the sole reason for the
  // miss; the last ray below hits along the same line without it.
  EXPECT_FALSE(svc.Raycast({{5, 0, 0}, {0, 0, 1}}, hit, 8.0f)) << "the box starts 9 away";
  target.SetActive(false);
  EXPECT_FALSE(svc.Raycast({{5, 0, 0}, {0, 0, 1}}, hit)) << "an inactive object's collider is gone";
  target.SetActive(true);
  EXPECT_TRUE(svc.Raycast({{5, 0, 0}, {0, 0, 1}}, hit));
}

TEST_F(Bodies3DTest, ImpulseOnADynamicBodyMovesItsObject) {
  auto& ball = Ball({0, 10, 0});
  auto& rb = *ball.GetComponent<rt::Rigidbody3D>();
  rb.SetUseGravity(false);
  driver.Step();
  // An impulse divided by mass is a change of speed, so mass * 3 gives 3 units per second whatever
  // the mass is, and x = 3 after one second. Gravity is off, so y must keep its value.
  rb.AddImpulse({rb.mass() * 3, 0, 0});
  driver.RunFor(1.0);
  EXPECT_NEAR(ball.transform().position().x, 3.0f, 0.1f);
  EXPECT_NEAR(ball.transform().position().y, 10.0f, 1e-3f);
}

}  // namespace
