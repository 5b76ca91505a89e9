// World: slot tables, stepping and the fixture code shared by bodies and shapes.
#include "platform/physics2d/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/physics2d/Physics2DInternal.h"

namespace rt {

namespace {

// Draws the tag that ties handles to their world. When the 16-bit counter wraps, the loop skips 0,
// so a tag is never 0; after 65535 worlds the values repeat.
std::uint16_t NextWorldTag() {
  static std::atomic<std::uint16_t> counter{0};
  std::uint16_t tag = 0;
  while (tag == 0) tag = static_cast<std::uint16_t>(counter.fetch_add(1) + 1);
  return tag;
}

// Wakes every dynamic body whose fixtures' fat AABBs meet the box.
class WakeQuery final : public b2QueryCallback {
 public:
  explicit WakeQuery(const b2Body* self) : self_(self) {}
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* other = fixture->GetBody();
    if (other != self_ && other->GetType() == b2_dynamicBody) other->SetAwake(true);
    // Returning true keeps the query going; false would end it at the first fixture.
    return true;
  }

 private:
  const b2Body* self_;
};

}  // namespace

void B2WorldDeleter::operator()(b2World* world) const { delete world; }
void B2ListenerDeleter::operator()(b2ContactListener* listener) const { delete listener; }

// Undoes the + 1 that CreateFixtures() stores, so slot 0 travels as 1.
std::uint32_t ShapeSlotOf(b2Fixture* fixture) {
  return static_cast<std::uint32_t>(fixture->GetUserData().pointer - 1);
}

Physics2D::Impl::Impl(const WorldDef& d) : world0(NextWorldTag()), def(d) {
  // Counts below 1 are raised to 1; Step() divides by subStepCount, so 0 must not get through.
  def.subStepCount = std::max(1, def.subStepCount);
  def.velocityIterations = std::max(1, def.velocityIterations);
  def.positionIterations = std::max(1, def.positionIterations);
  world.reset(new b2World(b2Vec2(def.gravity.x, def.gravity.y)));
  world->SetAllowSleeping(def.enableSleep);
  listener = MakeContactRecorder(*this);
  world->SetContactListener(listener.get());
}

Physics2D::Impl::~Impl() {
  // The world goes first: it must not report to a listener that is already gone.
  world.reset();
}

BodySlot* Physics2D::Impl::Body(BodyId id) {
  return const_cast<BodySlot*>(static_cast<const Impl*>(this)->Body(id));
}

// A handle resolves only if world tag, index and generation all agree. Handles count slots from 1,
// so index1 = 0 is null and index1 = bodies.size() is the last slot. Destroying a body raises the
// generation, so an id with generation 3 is refused once its slot has moved on to 4.
const BodySlot* Physics2D::Impl::Body(BodyId id) const {
  if (id.index1 == 0 || id.world0 != world0 || id.index1 > bodies.size()) return nullptr;
  const BodySlot& slot = bodies[id.index1 - 1];
  if (slot.body == nullptr || slot.generation != id.generation) return nullptr;
  return &slot;
}

ShapeSlot* Physics2D::Impl::Shape(ShapeId id) {
  return const_cast<ShapeSlot*>(static_cast<const Impl*>(this)->Shape(id));
}

// Same checks as for bodies, but with a flag for life, since a shape may own several fixtures and
// has no single Box2D object to test.
const ShapeSlot* Physics2D::Impl::Shape(ShapeId id) const {
  if (id.index1 == 0 || id.world0 != world0 || id.index1 > shapes.size()) return nullptr;
  const ShapeSlot& slot = shapes[id.index1 - 1];
  if (!slot.alive || slot.generation != id.generation) return nullptr;
  return &slot;
}

BodyId Physics2D::Impl::BodyHandle(std::uint32_t slot) const {
  return BodyId{slot + 1, world0, bodies[slot].generation};
}

ShapeId Physics2D::Impl::ShapeHandle(std::uint32_t slot) const {
  return ShapeId{slot + 1, world0, shapes[slot].generation};
}

// Builds the fixtures from the stored definition: one for a box or circle, one per side for an
// edge loop. They are appended to s.fixtures, so existing ones must go through DestroyFixtures()
// first or the shape would exist twice. The body slot must hold a live body.
void Physics2D::Impl::CreateFixtures(std::uint32_t shapeSlot) {
  ShapeSlot& s = shapes[shapeSlot];
  b2Body* body = bodies[s.body].body;
  b2FixtureDef fd;
  fd.density = s.def.density;
  fd.friction = s.def.friction;
  fd.restitution = s.def.restitution;
  fd.restitutionThreshold = s.def.restitutionThreshold;
  fd.isSensor = s.def.isSensor;
  fd.filter.categoryBits = s.def.filter.categoryBits;
  fd.filter.maskBits = s.def.filter.maskBits;
  fd.filter.groupIndex = 0;
  // The offset keeps slot 0 apart from user data that was never set.
  fd.userData.pointer = static_cast<uintptr_t>(shapeSlot) + 1;
  switch (s.kind) {
    case ShapeKind::Box: {
      b2PolygonShape box;
      box.SetAsBox(s.box.halfExtents.x, s.box.halfExtents.y, b2Vec2(s.box.offset.x, s.box.offset.y),
                   s.box.angle * kDegToRad2D);
      // Box2D clones the shape inside CreateFixture(), so pointing at a local is enough.
      fd.shape = &box;
      s.fixtures.push_back(body->CreateFixture(&fd));
      break;
    }
    case ShapeKind::Circle: {
      b2CircleShape circle;
      circle.m_radius = s.circle.radius;
      circle.m_p.Set(s.circle.offset.x, s.circle.offset.y);
      fd.shape = &circle;
      s.fixtures.push_back(body->CreateFixture(&fd));
      break;
    }
    case ShapeKind::EdgeLoop: {
      const std::size_t n = s.loop.size();
      for (std::size_t i = 0; i < n; ++i) {
        const Float2 a = s.loop[i];
        // The index wraps to close the loop: with 4 points, i = 3 joins point 3 to point (3 + 1) %
        // 4 = 0.
        const Float2 b = s.loop[(i + 1) % n];
        b2EdgeShape edge;
        // Two-sided edges collide from either side, so the winding of the points does not matter.
        edge.SetTwoSided(b2Vec2(a.x, a.y), b2Vec2(b.x, b.y));
        fd.shape = &edge;
        s.fixtures.push_back(body->CreateFixture(&fd));
      }
      break;
    }
  }
}

void Physics2D::Impl::DestroyFixtures(std::uint32_t shapeSlot) {
  ShapeSlot& s = shapes[shapeSlot];
  b2Body* body = bodies[s.body].body;
  // Box2D calls EndContact for touching pairs here, which still reads this slot.
  for (b2Fixture* f : s.fixtures) body->DestroyFixture(f);
  s.fixtures.clear();
}

// Wakes sleeping dynamic bodies near a body that was moved, enabled or changed in type, so they
// react to it. The boxes of all its fixtures are merged into one for a single query, which may
// also wake bodies that do not touch it. A disabled body has no proxies to read boxes from, hence
// the early return.
void Physics2D::Impl::WakeAround(b2Body* body) {
  if (!body->IsEnabled()) return;
  bool any = false;
  b2AABB box;
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    // An enabled body has one proxy per child.
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      const b2AABB& a = f->GetAABB(i);
      // A default b2AABB is uninitialised, so the first box is copied and only later ones are
      // combined.
      if (!any) {
        box = a;
        any = true;
      } else {
        box.Combine(a);
      }
    }
  }
  if (!any) return;
  WakeQuery query(body);
  world->QueryAABB(&query, box);
}

Physics2D::Physics2D(const WorldDef& def) : impl_(std::make_unique<Impl>(def)) {}

Physics2D::~Physics2D() = default;

void Physics2D::Step(float dt) {
  Impl& s = *impl_;
  s.BeginStepEvents();
  // NaN fails the comparison and infinity the second test. The event calls around this block run
  // in either case, and once per Step() rather than once per sub-step.
  if (dt > 0.0f && std::isfinite(dt)) {
    const float h = dt / static_cast<float>(s.def.subStepCount);
    s.stepping = true;
    for (int i = 0; i < s.def.subStepCount; ++i) {
      s.world->Step(h, s.def.velocityIterations, s.def.positionIterations);
    }
    s.stepping = false;
  }
  s.EndStepEvents();
}

void Physics2D::SetGravity(Float2 gravity) {
  // Gravity() answers from def, so both copies must change together.
  impl_->def.gravity = gravity;
  impl_->world->SetGravity(b2Vec2(gravity.x, gravity.y));
  // Resting bodies would otherwise sleep through the change.
  for (b2Body* b = impl_->world->GetBodyList(); b != nullptr; b = b->GetNext()) b->SetAwake(true);
}

Float2 Physics2D::Gravity() const { return impl_->def.gravity; }

int Physics2D::SubStepCount() const { return impl_->def.subStepCount; }

std::span<const ContactBeginEvent> Physics2D::ContactBeginEvents() const { return impl_->contactBegin; }
std::span<const ContactEndEvent> Physics2D::ContactEndEvents() const { return impl_->contactEnd; }
std::span<const SensorBeginEvent> Physics2D::SensorBeginEvents() const { return impl_->sensorBegin; }
std::span<const SensorEndEvent> Physics2D::SensorEndEvents() const { return impl_->sensorEnd; }

int Physics2D::BodyCount() const { return impl_->bodyCount; }
int Physics2D::ShapeCount() const { return impl_->shapeCount; }

}  // namespace rt
