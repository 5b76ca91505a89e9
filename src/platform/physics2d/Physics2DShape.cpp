// Shapes: creation from geometry, enable / disable, filtering, material and bounds.
#include "platform/physics2d/Physics2DShape.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/physics2d/Physics2DInternal.h"

namespace rt {

namespace {

// Smaller features than this break Box2D's polygon and chain set-up.
constexpr float kMinFeature = 0.005f;

Physics2D::Impl& I(Physics2D& w) { return Physics2DAccess::Get(w); }
const Physics2D::Impl& I(const Physics2D& w) { return Physics2DAccess::Get(w); }

bool Finite(Float2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

float Distance(Float2 a, Float2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Shared last stage of the three creators: the caller has checked the geometry and put it in
// filled with its kind, and the rest of the slot is set here. A stale body returns a null handle
// before any slot is taken.
ShapeId AddShape(Physics2D& world, BodyId bodyId, const ShapeDef& def, ShapeSlot&& filled) {
  Physics2D::Impl& s = I(world);
  BodySlot* body = s.Body(bodyId);
  if (body == nullptr) return {};
  std::uint32_t slot;
  if (!s.freeShapes.empty()) {
    slot = s.freeShapes.back();
    s.freeShapes.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(s.shapes.size());
    s.shapes.emplace_back();
  }
  ShapeSlot& sh = s.shapes[slot];
  // Kept aside because the move assignment would reset it to the default 1. A reused slot at
  // generation 2 would then fall back to 1, and old handles to its first shape could match again.
  const std::uint16_t generation = sh.generation;
  sh = std::move(filled);
  sh.generation = generation;
  sh.alive = true;
  // Handles hold the slot index plus one, so slot 0 is index1 1.
  sh.body = bodyId.index1 - 1;
  sh.def = def;
  body->shapes.push_back(slot);
  ++s.shapeCount;
  // A disabled shape still gets its slot and a live handle. The slot must be filled before this
  // point, since CreateFixtures is given nothing but its index.
  if (def.enabled) {
    s.CreateFixtures(slot);
    s.WakeAround(body->body);
  }
  return s.ShapeHandle(slot);
}

// Applies f to every Box2D contact that involves one of the shape's fixtures.
template <class F>
void ForEachContact(ShapeSlot& shape, b2Body* body, F&& f) {
  // The list belongs to the whole body, so it also holds contacts of the body's other shapes;
  // these are skipped by the fixture comparison.
  for (b2ContactEdge* ce = body->GetContactList(); ce != nullptr; ce = ce->next) {
    b2Contact* c = ce->contact;
    for (b2Fixture* mine : shape.fixtures) {
      if (c->GetFixtureA() == mine || c->GetFixtureB() == mine) {
        f(c);
        break;
      }
    }
  }
}

}  // namespace

ShapeId CreateBoxShape(Physics2D& world, BodyId body, const ShapeDef& def, const BoxGeometry& box) {
  // The finite checks are needed beside the size checks, because NaN < kMinFeature is false and
  // would pass.
  if (!Finite(box.halfExtents) || !Finite(box.offset) || !std::isfinite(box.angle) ||
      box.halfExtents.x < kMinFeature || box.halfExtents.y < kMinFeature) {
    return {};
  }
  ShapeSlot filled;
  filled.kind = ShapeKind::Box;
  filled.box = box;
  return AddShape(world, body, def, std::move(filled));
}

ShapeId CreateCircleShape(Physics2D& world, BodyId body, const ShapeDef& def, const CircleGeometry& circle) {
  if (!std::isfinite(circle.radius) || !Finite(circle.offset) || circle.radius < kMinFeature) return {};
  ShapeSlot filled;
  filled.kind = ShapeKind::Circle;
  filled.circle = circle;
  return AddShape(world, body, def, std::move(filled));
}

// Cleans the points before storing them and refuses the loop if fewer than three remain. For
// (0,0), (0.001,0), (1,0), (1,1), (0,0), the second is too close to the first and is dropped, and
// the last is removed as a repeat of the first, which leaves three.
ShapeId CreateEdgeLoopShape(Physics2D& world, BodyId body, const ShapeDef& def, const EdgeLoopGeometry& loop) {
  std::vector<Float2> points;
  points.reserve(loop.points.size());
  for (Float2 p : loop.points) {
    if (!Finite(p)) return {};
    // Distance is measured from the last point kept, not the last one read, so tiny steps add up:
    // at x = 0, 0.003, 0.006 the middle point goes and the third stays.
    if (points.empty() || Distance(points.back(), p) >= kMinFeature) points.push_back(p);
  }
  while (points.size() > 1 && Distance(points.back(), points.front()) < kMinFeature) points.pop_back();
  if (points.size() < 3) return {};
  ShapeSlot filled;
  filled.kind = ShapeKind::EdgeLoop;
  filled.loop = std::move(points);
  return AddShape(world, body, def, std::move(filled));
}

void DestroyShape(Physics2D& world, ShapeId id) {
  Physics2D::Impl& s = I(world);
  ShapeSlot* sh = s.Shape(id);
  if (sh == nullptr) return;
  const std::uint32_t slot = id.index1 - 1;
  // Must come before the slot is released: Box2D reports the ended contacts during this call, and
  // OnFixturesEnd reads the slot's handle and user data for the end events.
  s.DestroyFixtures(slot);
  auto& list = s.bodies[sh->body].shapes;
  list.erase(std::find(list.begin(), list.end(), slot));
  sh->alive = false;
  sh->loop.clear();
  // The new generation makes existing handles stale. After 65535 the counter wraps to 0, which is
  // skipped.
  if (++sh->generation == 0) sh->generation = 1;
  s.freeShapes.push_back(slot);
  --s.shapeCount;
}

bool ShapeIsValid(const Physics2D& world, ShapeId id) { return I(world).Shape(id) != nullptr; }

BodyId ShapeGetBody(const Physics2D& world, ShapeId id) {
  const Physics2D::Impl& s = I(world);
  const ShapeSlot* sh = s.Shape(id);
  return sh != nullptr ? s.BodyHandle(sh->body) : BodyId{};
}

bool ShapeIsSensor(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr && sh->def.isSensor;
}

bool ShapeIsEnabled(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr && sh->def.enabled;
}

void ShapeSetEnabled(Physics2D& world, ShapeId id, bool enabled) {
  Physics2D::Impl& s = I(world);
  ShapeSlot* sh = s.Shape(id);
  // Leaving early when nothing changes keeps a second set of fixtures from being built for a shape
  // that already has them.
  if (sh == nullptr || sh->def.enabled == enabled) return;
  const std::uint32_t slot = id.index1 - 1;
  sh->def.enabled = enabled;
  // Box2D 2.4 has no per-fixture switch: a disabled shape simply has no fixtures.
  if (enabled) {
    s.CreateFixtures(slot);
    s.WakeAround(s.bodies[sh->body].body);
  } else {
    s.DestroyFixtures(slot);
  }
}

ShapeFilter ShapeGetFilter(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr ? sh->def.filter : ShapeFilter{};
}

void ShapeSetFilter(Physics2D& world, ShapeId id, ShapeFilter filter) {
  Physics2D::Impl& s = I(world);
  ShapeSlot* sh = s.Shape(id);
  if (sh == nullptr) return;
  // Stored in the def as well, so the new filter is kept even while the shape is disabled and the
  // loop below has no fixtures to update.
  sh->def.filter = filter;
  b2Filter f;
  f.categoryBits = filter.categoryBits;
  f.maskBits = filter.maskBits;
  // With group 0 Box2D decides by the bits alone: each shape's mask must accept the other's
  // category.
  f.groupIndex = 0;
  for (b2Fixture* fixture : sh->fixtures) fixture->SetFilterData(f);
  b2Body* body = s.bodies[sh->body].body;
  // Box2D updates a contact only if one of its bodies is awake and not static. Waking this body
  // does not help when it is static, so its neighbours are woken too.
  body->SetAwake(true);
  s.WakeAround(body);
}

float ShapeGetFriction(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr ? sh->def.friction : 0.0f;
}

void ShapeSetFriction(Physics2D& world, ShapeId id, float friction) {
  Physics2D::Impl& s = I(world);
  ShapeSlot* sh = s.Shape(id);
  if (sh == nullptr) return;
  sh->def.friction = friction;
  for (b2Fixture* fixture : sh->fixtures) fixture->SetFriction(friction);
  // Box2D mixes friction once, when a contact is created, so contacts that already exist would
  // keep the old value. The mix is the square root of the product: 0.4 against 0.9 gives 0.6.
  ForEachContact(*sh, s.bodies[sh->body].body, [](b2Contact* c) { c->ResetFriction(); });
}

float ShapeGetRestitution(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr ? sh->def.restitution : 0.0f;
}

void ShapeSetRestitution(Physics2D& world, ShapeId id, float restitution) {
  Physics2D::Impl& s = I(world);
  ShapeSlot* sh = s.Shape(id);
  if (sh == nullptr) return;
  sh->def.restitution = restitution;
  for (b2Fixture* fixture : sh->fixtures) fixture->SetRestitution(restitution);
  // Existing contacts hold a mixed value here too, the larger of the two: raising 0.2 to 0.8
  // against 0.5 changes the contact from 0.5 to 0.8.
  ForEachContact(*sh, s.bodies[sh->body].body, [](b2Contact* c) { c->ResetRestitution(); });
}

// Computed from the stored geometry and the body's current transform rather than from fixtures, so
// it also works for a disabled shape.
Aabb2D ShapeGetAabb(const Physics2D& world, ShapeId id) {
  const Physics2D::Impl& s = I(world);
  const ShapeSlot* sh = s.Shape(id);
  if (sh == nullptr) return {};
  const b2Transform& xf = s.bodies[sh->body].body->GetTransform();
  // Starts inside out so that the first point added sets both corners.
  Aabb2D out{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  auto add = [&](b2Vec2 local, float radius) {
    const b2Vec2 p = b2Mul(xf, local);
    out.lower = {std::min(out.lower.x, p.x - radius), std::min(out.lower.y, p.y - radius)};
    out.upper = {std::max(out.upper.x, p.x + radius), std::max(out.upper.y, p.y + radius)};
  };
  switch (sh->kind) {
    case ShapeKind::Box: {
      const b2Rot r(sh->box.angle * kDegToRad2D);
      const b2Vec2 c(sh->box.offset.x, sh->box.offset.y);
      const float hx = sh->box.halfExtents.x;
      const float hy = sh->box.halfExtents.y;
      for (const b2Vec2 corner : {b2Vec2(hx, hy), b2Vec2(-hx, hy), b2Vec2(-hx, -hy), b2Vec2(hx, -hy)}) {
        // The box's own angle applies first, then its offset, then the body transform inside add.
        // With half extents (2, 1), angle 90 and offset (3, 0), corner (2, 1) turns to (-1, 2) and
        // lands at (2, 2) in body space.
        add(c + b2Mul(r, corner), 0.0f);
      }
      break;
    }
    case ShapeKind::Circle:
      add(b2Vec2(sh->circle.offset.x, sh->circle.offset.y), sh->circle.radius);
      break;
    case ShapeKind::EdgeLoop:
      for (Float2 p : sh->loop) add(b2Vec2(p.x, p.y), 0.0f);
      break;
  }
  return out;
}

std::uint64_t ShapeGetUserData(const Physics2D& world, ShapeId id) {
  const ShapeSlot* sh = I(world).Shape(id);
  return sh != nullptr ? sh->def.userData : 0;
}

void ShapeSetUserData(Physics2D& world, ShapeId id, std::uint64_t userData) {
  // Events already raised keep the key they copied; an end event raised later carries the new one.
  if (ShapeSlot* sh = I(world).Shape(id)) sh->def.userData = userData;
}

}  // namespace rt
