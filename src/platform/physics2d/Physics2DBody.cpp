// Rigid bodies: creation, destruction and state on handles.
#include "platform/physics2d/Physics2DBody.h"

#include <box2d/box2d.h>

#include "platform/physics2d/Physics2DInternal.h"

namespace rt {

namespace {

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: return b2_dynamicBody;
  }
  // Reached only by a value outside the enum, which then counts as static.
  return b2_staticBody;
}

BodyType FromB2(b2BodyType type) {
  switch (type) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: return BodyType::Dynamic;
  }
  return BodyType::Static;
}

Physics2D::Impl& I(Physics2D& w) { return Physics2DAccess::Get(w); }
const Physics2D::Impl& I(const Physics2D& w) { return Physics2DAccess::Get(w); }

// Null for any handle Impl::Body() refuses. The functions below rely on this to ignore a stale id
// or answer it with a default.
b2Body* Get(Physics2D& w, BodyId id) {
  BodySlot* s = I(w).Body(id);
  return s != nullptr ? s->body : nullptr;
}

const b2Body* Get(const Physics2D& w, BodyId id) {
  const BodySlot* s = I(w).Body(id);
  return s != nullptr ? s->body : nullptr;
}

}  // namespace

BodyId CreateBody(Physics2D& world, const BodyDef& def) {
  Physics2D::Impl& s = I(world);
  b2BodyDef bd;
  bd.type = ToB2(def.type);
  bd.position.Set(def.position.x, def.position.y);
  bd.angle = def.angle * kDegToRad2D;
  // Static bodies have no velocity; fixed-rotation bodies never turn.
  if (def.type != BodyType::Static) bd.linearVelocity.Set(def.linearVelocity.x, def.linearVelocity.y);
  if (def.type != BodyType::Static && !def.fixedRotation) bd.angularVelocity = def.angularVelocity * kDegToRad2D;
  bd.gravityScale = def.gravityScale;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.enabled = def.simulated;
  bd.fixedRotation = def.fixedRotation;

  std::uint32_t slot;
  // The slot freed last is used first. DestroyBody() has already raised its generation, so ids of
  // the former body stay invalid.
  if (!s.freeBodies.empty()) {
    slot = s.freeBodies.back();
    s.freeBodies.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(s.bodies.size());
    s.bodies.emplace_back();
  }
  // Taken only after the table has grown, since growing may move the slots.
  BodySlot& b = s.bodies[slot];
  b.body = s.world->CreateBody(&bd);
  b.userData = def.userData;
  b.shapes.clear();
  ++s.bodyCount;
  return s.BodyHandle(slot);
}

// Destroys the body together with its shapes, so their ShapeIds go stale too. An id that is
// already stale is ignored, which makes a second call harmless to the counts and free lists.
void DestroyBody(Physics2D& world, BodyId id) {
  Physics2D::Impl& s = I(world);
  BodySlot* b = s.Body(id);
  if (b == nullptr) return;
  // Box2D reports the end of the body's touching pairs from inside DestroyBody; the shape
  // slots must still be alive then, so they are released afterwards.
  s.world->DestroyBody(b->body);
  for (std::uint32_t shape : b->shapes) {
    ShapeSlot& sh = s.shapes[shape];
    sh.alive = false;
    // Box2D has freed these fixtures along with the body, so the pointers are just dropped;
    // passing them to DestroyFixture() would touch freed memory.
    sh.fixtures.clear();
    sh.loop.clear();
    // Raising the generation invalidates the ids handed out so far; a counter that wraps goes on
    // at 1, skipping 0.
    if (++sh.generation == 0) sh.generation = 1;
    s.freeShapes.push_back(shape);
    --s.shapeCount;
  }
  b->shapes.clear();
  // The null pointer marks the slot as free for Impl::Body(); the generation raised below keeps
  // old ids out once the slot is used again.
  b->body = nullptr;
  b->userData = 0;
  if (++b->generation == 0) b->generation = 1;
  // Free lists hold slots counted from 0, handles count from 1.
  s.freeBodies.push_back(id.index1 - 1);
  --s.bodyCount;
}

bool BodyIsValid(const Physics2D& world, BodyId id) { return I(world).Body(id) != nullptr; }

// A stale id also answers Static; BodyIsValid() tells the two apart.
BodyType BodyGetType(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr ? FromB2(b->GetType()) : BodyType::Static;
}

void BodySetType(Physics2D& world, BodyId id, BodyType type) {
  b2Body* b = Get(world, id);
  // Setting the present type again returns here, so a sleeping body stays asleep.
  if (b == nullptr || b->GetType() == ToB2(type)) return;
  b->SetType(ToB2(type));
  b->SetAwake(true);
  I(world).WakeAround(b);
}

Float2 BodyGetPosition(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  if (b == nullptr) return {};
  return {b->GetPosition().x, b->GetPosition().y};
}

float BodyGetAngle(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr ? b->GetAngle() * kRadToDeg2D : 0.0f;
}

// Places the body directly and keeps its velocities. SetTransform() also updates the fixtures'
// boxes, so WakeAround() must follow it to find the neighbours at the new place.
void BodySetTransform(Physics2D& world, BodyId id, Float2 position, float angleDegrees) {
  b2Body* b = Get(world, id);
  if (b == nullptr) return;
  b->SetTransform(b2Vec2(position.x, position.y), angleDegrees * kDegToRad2D);
  b->SetAwake(true);
  I(world).WakeAround(b);
}

Float2 BodyGetLinearVelocity(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  if (b == nullptr) return {};
  return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
}

void BodySetLinearVelocity(Physics2D& world, BodyId id, Float2 velocity) {
  // Box2D ignores this for static bodies and wakes the body itself for any velocity other than
  // zero.
  if (b2Body* b = Get(world, id)) b->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float BodyGetAngularVelocity(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr ? b->GetAngularVelocity() * kRadToDeg2D : 0.0f;
}

void BodySetAngularVelocity(Physics2D& world, BodyId id, float degPerSecond) {
  b2Body* b = Get(world, id);
  // Box2D does not check for fixed rotation here, so without the test such a body would start to
  // turn.
  if (b != nullptr && !b->IsFixedRotation()) b->SetAngularVelocity(degPerSecond * kDegToRad2D);
}

void BodyApplyLinearImpulse(Physics2D& world, BodyId id, Float2 impulse) {
  // Acting on the centre of mass adds no spin; true wakes a sleeping body. Only dynamic bodies
  // respond.
  if (b2Body* b = Get(world, id)) b->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

// Static and kinematic bodies answer 0, as does a stale id, so callers must not divide by the
// result unchecked.
float BodyGetMass(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr && b->GetType() == b2_dynamicBody ? b->GetMass() : 0.0f;
}

float BodyGetGravityScale(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr ? b->GetGravityScale() : 0.0f;
}

void BodySetGravityScale(Physics2D& world, BodyId id, float scale) {
  if (b2Body* b = Get(world, id)) {
    b->SetGravityScale(scale);
    // A sleeping body is not integrated, so the new scale would have no effect until something
    // else woke it.
    b->SetAwake(true);
  }
}

bool BodyIsSimulated(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr && b->IsEnabled();
}

void BodySetSimulated(Physics2D& world, BodyId id, bool simulated) {
  b2Body* b = Get(world, id);
  if (b == nullptr || b->IsEnabled() == simulated) return;
  b->SetEnabled(simulated);  // disabling ends the touching pairs (reported next Step)
  // Neighbours can be looked up only now: enabling has given the body its proxies, and
  // WakeAround() returns at once for a disabled body.
  if (simulated) {
    b->SetAwake(true);
    I(world).WakeAround(b);
  }
}

bool BodyIsFixedRotation(const Physics2D& world, BodyId id) {
  const b2Body* b = Get(world, id);
  return b != nullptr && b->IsFixedRotation();
}

void BodySetFixedRotation(Physics2D& world, BodyId id, bool fixed) {
  // A change in either direction makes Box2D zero the angular velocity and recompute the mass
  // data, so releasing the rotation does not bring back an earlier spin.
  if (b2Body* b = Get(world, id)) b->SetFixedRotation(fixed);
}

// Read from the slot, not from Box2D; 0 can be a stored value or the answer to a stale id.
std::uint64_t BodyGetUserData(const Physics2D& world, BodyId id) {
  const BodySlot* s = I(world).Body(id);
  return s != nullptr ? s->userData : 0;
}

void BodySetUserData(Physics2D& world, BodyId id, std::uint64_t userData) {
  if (BodySlot* s = I(world).Body(id)) s->userData = userData;
}

// The handles are copied into a list of their own, so the caller may destroy shapes or the body
// while walking through it. A stale id gives an empty list.
std::vector<ShapeId> BodyGetShapes(const Physics2D& world, BodyId id) {
  const Physics2D::Impl& s = I(world);
  std::vector<ShapeId> out;
  if (const BodySlot* b = s.Body(id)) {
    out.reserve(b->shapes.size());
    for (std::uint32_t shape : b->shapes) out.push_back(s.ShapeHandle(shape));
  }
  return out;
}

}  // namespace rt
