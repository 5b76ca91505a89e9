// The 3D world over Bullet. Every body is a btRigidBody whose solid shapes are the children
// of one btCompoundShape; a sensor shape is a collision object of its own, without contact
// response, kept at its body's placement. Touching pairs are found in Bullet's contact
// manifolds after each step and compared with the previous step's to give begin and end
// events per shape pair.
#include "platform/physics3d/Physics3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace rt {
namespace {

// Smallest half extent or radius, in metres, that the Create*Shape functions accept; below it they
// answer an empty handle and attach nothing.
constexpr float kMinExtent = 0.005f;
// Bullet keeps manifold points a little apart; closer than this counts as touching.
constexpr btScalar kTouchDistance = btScalar(0.002);

// Bt and Fl convert between this module's float types and Bullet's. btScalar may be double in some
// Bullet builds, hence the explicit casts on the way back.
btVector3 Bt(Float3 v) { return {v.x, v.y, v.z}; }
Float3 Fl(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
btQuaternion Bt(Rotation3 q) { return {q.x, q.y, q.z, q.w}; }
Rotation3 Fl(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

// The increment comes first, so the first world gets tag 1. Body() and Shape() compare the tag to
// turn away handles made by another world.
std::uint16_t NextWorldTag() {
  static std::uint16_t tag = 0;
  return ++tag;
}

}  // namespace

struct Physics3D::Impl {
  // One slot of the shape table. Destroying a shape raises the generation and reuse leaves it
  // alone: a handle {5, tag, 1} goes stale, and the next shape in slot 4 gets {5, tag, 2}.
  struct ShapeRec {
    std::uint16_t generation = 1;
    bool live = false;
    std::uint32_t body = 0;  // slot
    Shape3DDef def;
    // Owned here. The compound and the sensor object hold plain pointers to it, so it must leave
    // them before it is freed.
    std::unique_ptr<btCollisionShape> shape;
    // Placement in the body's frame; AddShape fills in a translation with no rotation.
    btTransform local;
    std::unique_ptr<btCollisionObject> sensorObject;  // sensors only
    // Cubic metres; UpdateMass multiplies it by the density.
    float volume = 0;
  };
  struct BodyRec {
    std::uint16_t generation = 1;
    bool live = false;
    // The state the owner asked for. inWorld is the actual state, and the two differ for a moment
    // while shapes are added or removed.
    bool enabled = true;
    bool inWorld = false;
    Body3DDef def;
    // The rigid body points at the compound and the motion state. It is declared after them so
    // that it is destroyed before them.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<std::uint32_t> shapes;  // slots, creation order
    // Kilograms as last set by UpdateMass; 0 for static and kinematic bodies.
    float mass = 0;
  };
  struct Pair {
    std::uint32_t a, b;  // shape slots, a < b
    bool operator<(const Pair& o) const { return a != b ? std::pair(a, b) < std::pair(o.a, o.b) : false; }
  };
  // What is known of one touching pair in one step. Handles and user keys are copies, so an end
  // event can be built without looking the shapes up again. While FindTouches runs, point and
  // normal hold sums over count points; afterwards they hold the mean and a unit vector.
  struct Touch {
    Shape3DId idA, idB;
    std::uint64_t userA = 0, userB = 0;
    bool sensor = false;
    bool aIsSensor = false;
    Float3 point, normal, relVel;
    int count = 0;
  };

  std::uint16_t worldTag = NextWorldTag();
  Float3 gravity;
  int subSteps = 2;
  // Declaration order matters: dyn keeps pointers to the configuration, dispatcher, broadphase and
  // solver, so it must be built after them and destroyed before them.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  std::vector<BodyRec> bodies;
  std::vector<ShapeRec> shapes;
  // Slots of destroyed records, reused last in, first out.
  std::vector<std::uint32_t> freeBodies, freeShapes;
  // Pairs found by the last Step that simulated, keyed by (lower slot, higher slot). The next Step
  // compares against it.
  std::map<std::pair<std::uint32_t, std::uint32_t>, Touch> touching;
  std::vector<Contact3DBeginEvent> contactBegins;
  // Ends caused between steps wait in the pending lists, which leaves the lists of the last Step
  // unchanged for their readers until the next one.
  std::vector<Contact3DEndEvent> contactEnds, pendingContactEnds;
  std::vector<Sensor3DBeginEvent> sensorBegins;
  std::vector<Sensor3DEndEvent> sensorEnds, pendingSensorEnds;

  // World gravity stays zero because ApplyGravity gives each dynamic body its own, scaled value.
  Impl() { dyn.setGravity(btVector3(0, 0, 0)); }
  // The records are declared after dyn and so are destroyed first. Taking the objects out here
  // keeps dyn from holding pointers to freed bodies.
  ~Impl() {
    for (auto& s : shapes)
      if (s.sensorObject) dyn.removeCollisionObject(s.sensorObject.get());
    for (auto& b : bodies)
      if (b.inWorld) dyn.removeRigidBody(b.rigid.get());
  }

  // Resolves a handle, or answers null if it is null, from another world, out of range, or stale.
  // The pointer is good until bodies grows, which CreateBody3D can cause.
  BodyRec* Body(Body3DId id) {
    if (id.index1 == 0 || id.world0 != worldTag || id.index1 > bodies.size()) return nullptr;
    BodyRec& b = bodies[id.index1 - 1];
    return b.live && b.generation == id.generation ? &b : nullptr;
  }
  // Works like Body(). The pointer is good until AddShape grows the shape table.
  ShapeRec* Shape(Shape3DId id) {
    if (id.index1 == 0 || id.world0 != worldTag || id.index1 > shapes.size()) return nullptr;
    ShapeRec& s = shapes[id.index1 - 1];
    return s.live && s.generation == id.generation ? &s : nullptr;
  }
  // Uses the slot's current generation, so a handle meant to name a record must be built before
  // that record is destroyed.
  Body3DId BodyHandle(std::uint32_t slot) const { return {slot + 1, worldTag, bodies[slot].generation}; }
  Shape3DId ShapeHandle(std::uint32_t slot) const { return {slot + 1, worldTag, shapes[slot].generation}; }

  // setGravity takes an acceleration: gravity (0, -10, 0) with scale 0.5 gives (0, -5, 0),
  // whatever the mass.
  void ApplyGravity(BodyRec& b) {
    if (b.def.type == Body3DType::Dynamic) b.rigid->setGravity(Bt(gravity) * b.def.gravityScale);
  }

  // The first solid shape's filter stands for the whole body in Bullet's broadphase.
  Shape3DFilter BodyFilter(const BodyRec& b) const {
    // Sensors are skipped because they enter the broadphase as objects of their own with their own
    // bits. A body without solid shapes gets the default filter.
    for (auto s : b.shapes)
      if (!shapes[s].def.isSensor) return shapes[s].def.filter;
    return {};
  }

  // Does nothing for a body that is disabled or already in the world. Bullet takes the filter bits
  // at this moment, so a change to the shape list needs removal first and a new add afterwards.
  void AddToWorld(BodyRec& b) {
    if (b.inWorld || !b.enabled) return;
    Shape3DFilter f = BodyFilter(b);
    dyn.addRigidBody(b.rigid.get(), int(f.categoryBits), int(f.maskBits));
    b.inWorld = true;
    for (auto s : b.shapes)
      if (auto* o = shapes[s].sensorObject.get())
        dyn.addCollisionObject(o, int(shapes[s].def.filter.categoryBits), int(shapes[s].def.filter.maskBits));
  }
  // Takes the body and its sensors out together and leaves enabled untouched, so AddToWorld can
  // put them back.
  void RemoveFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    dyn.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    for (auto s : b.shapes)
      if (auto* o = shapes[s].sensorObject.get()) dyn.removeCollisionObject(o);
  }

  // Mass and inertia from the solid shapes (dynamic bodies only).
  void UpdateMass(BodyRec& b) {
    // Mass 0 makes Bullet mark the body as static. It reads that mark when the body is added, so
    // UpdateMass has to run before AddToWorld.
    if (b.def.type != Body3DType::Dynamic) {
      b.rigid->setMassProps(0, btVector3(0, 0, 0));
      b.mass = 0;
      return;
    }
    // A positive mass in the definition wins. Otherwise the solid shapes are summed: a box with
    // half extents 0.5 has volume 1, and at density 2 it weighs 2 kg.
    float m = b.def.mass;
    if (m <= 0)
      for (auto s : b.shapes)
        if (!shapes[s].def.isSensor) m += shapes[s].def.density * shapes[s].volume;
    // A dynamic body with no solid shapes or no density still needs a mass, as Bullet would treat
    // 0 as static.
    if (m <= 0) m = 1;
    btVector3 inertia(0, 0, 0);
    // An empty compound has no extent to derive inertia from. The substitute is 2/5 · m · r², so 1
    // kg gives 0.1 about each axis.
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
    else inertia = btVector3(m, m, m) * btScalar(0.4 * 0.25);  // a sphere of radius 0.5
    // Bullet turns a zero inertia component into a zero inverse, so torques and off-centre hits do
    // not spin the body.
    if (b.def.fixedRotation) inertia = btVector3(0, 0, 0);
    b.rigid->setMassProps(m, inertia);
    // setMassProps changes the inertia in the body's own axes; this carries it over to the
    // world-space tensor the solver uses.
    b.rigid->updateInertiaTensor();
    b.mass = m;
  }

  // Multiplies the body's transform by the local one: a sensor at offset (1, 0, 0) on an unrotated
  // body at (2, 0, 0) lands at (3, 0, 0).
  void SyncSensors(BodyRec& b) {
    btTransform t = b.rigid->getWorldTransform();
    for (auto s : b.shapes)
      if (auto* o = shapes[s].sensorObject.get()) o->setWorldTransform(t * shapes[s].local);
  }

  // Queues end events for every touching pair of the shape (for the next Step).
  void EndPairsOf(std::uint32_t shapeSlot) {
    for (auto it = touching.begin(); it != touching.end();) {
      if (it->first.first == shapeSlot || it->first.second == shapeSlot) {
        const Touch& t = it->second;
        // Sensor events name the sensor first, so A and B trade places when B is the sensor. If
        // both are sensors, A takes that role.
        if (t.sensor) {
          if (t.aIsSensor) pendingSensorEnds.push_back({t.idA, t.idB, t.userA, t.userB});
          else pendingSensorEnds.push_back({t.idB, t.idA, t.userB, t.userA});
        } else {
          pendingContactEnds.push_back({t.idA, t.idB, t.userA, t.userB});
        }
        // Once erased, the pair is not reported as ended a second time by Step, and it can begin
        // again if the shapes touch later.
        it = touching.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The shape slot a manifold point belongs to on one side, or -1.
  long ShapeOf(const btCollisionObject* o, int childIndex) const {
    // User index 2 tells the kinds of object apart: 1 marks a sensor, whose user index is a shape
    // slot; 0 marks a body, whose user index is a body slot.
    if (o->getUserIndex2() == 1) return o->getUserIndex();
    int slot = o->getUserIndex();
    if (slot < 0 || std::size_t(slot) >= bodies.size()) return -1;
    const BodyRec& b = bodies[std::size_t(slot)];
    const auto* compound = b.compound.get();
    // An index outside the compound falls back to the first child.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    if (compound->getNumChildShapes() == 0) return -1;
    const btCollisionShape* child = compound->getChildShape(childIndex);
    // Matched by pointer, since child order can differ from b.shapes: sensors are not children,
    // and Bullet fills the gap of a removed child with the last one.
    for (auto s : b.shapes)
      if (shapes[s].shape.get() == child) return long(s);
    return -1;
  }

  // The slot must be valid, so callers rule out -1 beforehand.
  bool IsDynamicSide(long shapeSlot) const {
    return bodies[shapes[std::size_t(shapeSlot)].body].def.type == Body3DType::Dynamic;
  }

  // Adds the spin's share to the linear velocity: a body turning at (0, 0, 2) rad/s without moving
  // has velocity (0, 2, 0) at 1 m along x from its centre. Bullet wants the point relative to the
  // centre of mass, in world axes.
  Float3 VelocityAt(long shapeSlot, const btVector3& point) const {
    const BodyRec& b = bodies[shapes[std::size_t(shapeSlot)].body];
    return Fl(b.rigid->getVelocityInLocalPoint(point - b.rigid->getCenterOfMassPosition()));
  }

  // Collects the touching shape pairs from Bullet's manifolds. The map must be empty on entry,
  // because a zero count marks a new pair and the last loop averages what was summed.
  void FindTouches(std::map<std::pair<std::uint32_t, std::uint32_t>, Touch>& now) {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const btCollisionObject* oa = m->getBody0();
      const btCollisionObject* ob = m->getBody1();
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        // A manifold can hold points that are still apart. A gap of 0.001 m counts as touching,
        // 0.003 m does not.
        if (pt.getDistance() > kTouchDistance) continue;
        long sa = ShapeOf(oa, pt.m_index0), sb = ShapeOf(ob, pt.m_index1);
        if (sa < 0 || sb < 0 || sa == sb) continue;
        // A sensor may overlap the solid shapes of its own body; that is not a touch.
        if (shapes[std::size_t(sa)].body == shapes[std::size_t(sb)].body) continue;
        // Pairs with no dynamic body on either side raise no events, sensors included.
        if (!IsDynamicSide(sa) && !IsDynamicSide(sb)) continue;
        btVector3 normal = -pt.m_normalWorldOnB;  // from A towards B
        btVector3 where = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
        // Puts the lower slot first so that a pair has one key whichever way Bullet orders it.
        // Slots 7 and 3 become (3, 7), and the normal is reversed to keep pointing from A to B.
        if (sa > sb) {
          std::swap(sa, sb);
          normal = -normal;
        }
        auto key = std::pair(std::uint32_t(sa), std::uint32_t(sb));
        Touch& t = now[key];
        // The first point fills in who is touching and the relative velocity at that spot; later
        // points add to the position and normal sums.
        if (t.count == 0) {
          const ShapeRec& A = shapes[std::size_t(sa)];
          const ShapeRec& B = shapes[std::size_t(sb)];
          t.idA = ShapeHandle(std::uint32_t(sa));
          t.idB = ShapeHandle(std::uint32_t(sb));
          t.userA = A.def.userData;
          t.userB = B.def.userData;
          t.sensor = A.def.isSensor || B.def.isSensor;
          t.aIsSensor = A.def.isSensor;
          t.relVel = VelocityAt(sb, where) - VelocityAt(sa, where);
        }
        t.point = t.point + Fl(where);
        t.normal = t.normal + Fl(normal);
        ++t.count;
      }
    }
    for (auto& [key, t] : now) {
      // An entry exists only because a point was added to it, so count is at least 1.
      t.point = t.point * (1.0f / float(t.count));
      float len = std::sqrt(t.normal.x * t.normal.x + t.normal.y * t.normal.y + t.normal.z * t.normal.z);
      // Opposite normals can cancel out; the normal then stays zero instead of being divided by
      // zero.
      if (len > 0) t.normal = t.normal * (1.0f / len);
    }
  }
};

// Gives the free functions below a way to the private impl_.
struct Physics3DAccess {
  static Physics3D::Impl& Of(Physics3D& w) { return *w.impl_; }
  static const Physics3D::Impl& Of(const Physics3D& w) { return *w.impl_; }
};

namespace {
Physics3D::Impl& I(Physics3D& w) { return Physics3DAccess::Of(w); }
// Lets the const getters share the non-const lookups. Code that comes in through a const world
// must only read from the result.
Physics3D::Impl& I(const Physics3D& w) { return const_cast<Physics3D::Impl&>(Physics3DAccess::Of(w)); }
}  // namespace

Physics3D::Physics3D(const World3DDef& def) : impl_(std::make_unique<Impl>()) {
  impl_->gravity = def.gravity;
  // Step divides by this value, so a count of 0 or less becomes 1.
  impl_->subSteps = std::max(1, def.subStepCount);
}

// Defined here because destroying impl_ needs the complete Impl.
Physics3D::~Physics3D() = default;

// Publishes the ends queued since the last call, simulates, then compares the pairs touching now
// with the earlier ones. With dt of 0 or less the queued ends still come out, but nothing moves
// and the touching pairs are kept.
void Physics3D::Step(float dt) {
  Impl& w = *impl_;
  w.contactBegins.clear();
  w.sensorBegins.clear();
  w.contactEnds = std::move(w.pendingContactEnds);
  w.sensorEnds = std::move(w.pendingSensorEnds);
  // A moved-from vector has no guaranteed content, so it is emptied before new ends are queued.
  w.pendingContactEnds.clear();
  w.pendingSensorEnds.clear();
  if (dt <= 0) return;
  for (auto& b : w.bodies)
    if (b.live && b.inWorld) w.SyncSensors(b);
  // With dt 0.02 and two sub-steps, Bullet advances in steps of 0.01 s.
  btScalar sub = btScalar(dt) / btScalar(w.subSteps);
  w.dyn.stepSimulation(btScalar(dt), w.subSteps, sub);
  for (auto& b : w.bodies)
    if (b.live && b.inWorld) w.SyncSensors(b);
  // Sensors follow their bodies after the step; their overlaps are measured there.
  w.dyn.performDiscreteCollisionDetection();

  std::map<std::pair<std::uint32_t, std::uint32_t>, Impl::Touch> now;
  w.FindTouches(now);
  // Pairs that were touching and are no longer found have ended. Those of destroyed shapes and
  // disabled bodies are already gone from the map, through EndPairsOf.
  for (auto& [key, t] : w.touching)
    if (!now.count(key)) {
      if (t.sensor) {
        if (t.aIsSensor) w.sensorEnds.push_back({t.idA, t.idB, t.userA, t.userB});
        else w.sensorEnds.push_back({t.idB, t.idA, t.userB, t.userA});
      } else {
        w.contactEnds.push_back({t.idA, t.idB, t.userA, t.userB});
      }
    }
  // Only newly found pairs begin; a pair present in both maps raises nothing.
  for (auto& [key, t] : now)
    if (!w.touching.count(key)) {
      if (t.sensor) {
        if (t.aIsSensor) w.sensorBegins.push_back({t.idA, t.idB, t.userA, t.userB});
        else w.sensorBegins.push_back({t.idB, t.idA, t.userB, t.userA});
      } else {
        w.contactBegins.push_back({t.idA, t.idB, t.userA, t.userB, t.point, t.normal, t.relVel});
      }
    }
  w.touching = std::move(now);
}

void Physics3D::SetGravity(Float3 gravity) {
  impl_->gravity = gravity;
  // Disabled bodies are included, so they come back with the current gravity.
  for (auto& b : impl_->bodies)
    if (b.live) impl_->ApplyGravity(b);
}
Float3 Physics3D::Gravity() const { return impl_->gravity; }

// The four event spans look straight into the vectors that Step clears and refills, so they must
// not be kept across a Step.
std::span<const Contact3DBeginEvent> Physics3D::ContactBeginEvents() const { return impl_->contactBegins; }
std::span<const Contact3DEndEvent> Physics3D::ContactEndEvents() const { return impl_->contactEnds; }
std::span<const Sensor3DBeginEvent> Physics3D::SensorBeginEvents() const { return impl_->sensorBegins; }
std::span<const Sensor3DEndEvent> Physics3D::SensorEndEvents() const { return impl_->sensorEnds; }

RayHit3D Physics3D::CastRayClosest(Float3 origin, Float3 translation, const Query3DFilter& filter) const {
  Impl& w = I(*this);
  struct Callback : btCollisionWorld::RayResultCallback {
    Impl* w;
    Query3DFilter filter;
    long shape = -1;
    btVector3 normal;
    // Replaces Bullet's own group and mask test. A body carries just one shape's bits there, so
    // the mask is checked per shape in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex2() == 1 && !filter.includeSensors) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a compound, Bullet passes the index of the child that was hit in m_triangleIndex.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
      long s = w->ShapeOf(r.m_collisionObject, child);
      // Handing back the unchanged fraction ignores this hit, so the ray can still find something
      // behind it.
      if (s < 0) return m_closestHitFraction;
      const auto& def = w->shapes[std::size_t(s)].def;
      if ((def.filter.categoryBits & filter.maskBits) == 0) return m_closestHitFraction;
      if (def.isSensor && !filter.includeSensors) return m_closestHitFraction;
      // Shortens the ray to this hit. Later hits have to be nearer, so the last one accepted is
      // the closest.
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      shape = s;
      return r.m_hitFraction;
    }
  } cb;
  cb.w = &w;
  cb.filter = filter;
  btVector3 from = Bt(origin), to = Bt(origin + translation);
  w.dyn.rayTest(from, to, cb);
  RayHit3D hit;
  if (cb.shape < 0) return hit;
  hit.shape = w.ShapeHandle(std::uint32_t(cb.shape));
  hit.fraction = float(cb.m_closestHitFraction);
  // From (0, 10, 0) with translation (0, -20, 0), a fraction of 0.25 gives the point (0, 5, 0).
  hit.point = Fl(from.lerp(to, cb.m_closestHitFraction));
  hit.normal = Fl(cb.normal.normalized());
  return hit;
}

int Physics3D::BodyCount() const {
  // Walks the whole table, since free slots stay in it; disabled bodies count as well.
  return int(std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](auto& b) { return b.live; }));
}
int Physics3D::ShapeCount() const {
  return int(std::count_if(impl_->shapes.begin(), impl_->shapes.end(), [](auto& s) { return s.live; }));
}

// ---- bodies ----

Body3DId CreateBody3D(Physics3D& world, const Body3DDef& def) {
  Physics3D::Impl& w = I(world);
  std::uint32_t slot;
  // A reused slot keeps the generation raised by DestroyBody3D, which is what makes older handles
  // to it stale.
  if (!w.freeBodies.empty()) {
    slot = w.freeBodies.back();
    w.freeBodies.pop_back();
  } else {
    slot = std::uint32_t(w.bodies.size());
    w.bodies.emplace_back();
  }
  auto& b = w.bodies[slot];
  b.live = true;
  b.enabled = true;
  b.def = def;
  b.shapes.clear();
  b.compound = std::make_unique<btCompoundShape>();
  b.motion = std::make_unique<btDefaultMotionState>(btTransform(Bt(def.rotation), Bt(def.position)));
  // Mass 0 is provisional; UpdateMass sets the real one before the body enters the world.
  btRigidBody::btRigidBodyConstructionInfo info(0, b.motion.get(), b.compound.get());
  b.rigid = std::make_unique<btRigidBody>(info);
  // ShapeOf reads these two indices to get from a Bullet object back to its record.
  b.rigid->setUserIndex(int(slot));
  b.rigid->setUserIndex2(0);
  b.rigid->setDamping(def.linearDamping, def.angularDamping);
  // Without this flag, adding the body would overwrite its own gravity with the world's zero.
  int flags = b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY;
  b.rigid->setFlags(flags);
  if (def.type == Body3DType::Kinematic) {
    b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.rigid->setActivationState(DISABLE_DEACTIVATION);
  }
  w.UpdateMass(b);
  // Blocks rotation at the velocity level too, in addition to the zero inertia from UpdateMass.
  if (def.fixedRotation) b.rigid->setAngularFactor(0);
  w.ApplyGravity(b);
  if (def.type == Body3DType::Dynamic) b.rigid->setLinearVelocity(Bt(def.linearVelocity));
  w.AddToWorld(b);
  return w.BodyHandle(slot);
}

void DestroyBody3D(Physics3D& world, Body3DId id) {
  Physics3D::Impl& w = I(world);
  auto* b = w.Body(id);
  if (!b) return;
  // Loops over a copy because DestroyShape3D erases from the body's own list. Going through it
  // also queues the end events of the touching pairs.
  for (auto s : std::vector<std::uint32_t>(b->shapes)) DestroyShape3D(world, w.ShapeHandle(s));
  w.RemoveFromWorld(*b);
  // The rigid body goes first, as it points at the other two.
  b->rigid.reset();
  b->motion.reset();
  b->compound.reset();
  b->live = false;
  ++b->generation;
  w.freeBodies.push_back(id.index1 - 1);
}

bool Body3DIsValid(const Physics3D& world, Body3DId body) { return I(world).Body(body) != nullptr; }

Body3DType Body3DGetType(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? b->def.type : Body3DType::Static;
}

Float3 Body3DGetPosition(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? Fl(b->rigid->getWorldTransform().getOrigin()) : Float3{};
}

Rotation3 Body3DGetRotation(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? Fl(b->rigid->getWorldTransform().getRotation()) : Rotation3{};
}

void Body3DSetTransform(Physics3D& world, Body3DId body, Float3 position, Rotation3 rotation) {
  auto& w = I(world);
  auto* b = w.Body(body);
  if (!b) return;
  btTransform t(Bt(rotation), Bt(position));
  b->rigid->setWorldTransform(t);
  // Bullet reads a kinematic body's placement from its motion state, so the old value there would
  // pull the body back.
  b->motion->setWorldTransform(t);
  if (b->inWorld) {
    b->rigid->activate(true);
    // Ray casts search the broadphase boxes; refreshing this one lets them find the body at its
    // new place before the next Step.
    w.dyn.updateSingleAabb(b->rigid.get());
  }
  w.SyncSensors(*b);
}

Float3 Body3DGetLinearVelocity(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? Fl(b->rigid->getLinearVelocity()) : Float3{};
}

void Body3DSetLinearVelocity(Physics3D& world, Body3DId body, Float3 v) {
  auto* b = I(world).Body(body);
  if (!b || b->def.type == Body3DType::Static) return;
  b->rigid->setLinearVelocity(Bt(v));
  b->rigid->activate(true);
}

Float3 Body3DGetAngularVelocity(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? Fl(b->rigid->getAngularVelocity()) : Float3{};
}

void Body3DSetAngularVelocity(Physics3D& world, Body3DId body, Float3 v) {
  auto* b = I(world).Body(body);
  // Refused for fixedRotation too, because a velocity set directly would get past the zero
  // inertia.
  if (!b || b->def.type == Body3DType::Static || b->def.fixedRotation) return;
  b->rigid->setAngularVelocity(Bt(v));
  b->rigid->activate(true);
}

void Body3DApplyLinearImpulse(Physics3D& world, Body3DId body, Float3 impulse) {
  auto* b = I(world).Body(body);
  if (!b || b->def.type != Body3DType::Dynamic) return;
  // Changes the velocity by impulse / mass: 10 N·s on 2 kg adds 5 m/s.
  b->rigid->applyCentralImpulse(Bt(impulse));
  b->rigid->activate(true);
}

float Body3DGetMass(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? b->mass : 0;
}

float Body3DGetGravityScale(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? b->def.gravityScale : 0;
}

void Body3DSetGravityScale(Physics3D& world, Body3DId body, float scale) {
  auto& w = I(world);
  auto* b = w.Body(body);
  if (!b) return;
  b->def.gravityScale = scale;
  w.ApplyGravity(*b);
  // A sleeping body would not react to the new gravity until something woke it.
  b->rigid->activate(true);
}

bool Body3DIsEnabled(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b && b->enabled;
}

void Body3DSetEnabled(Physics3D& world, Body3DId body, bool enabled) {
  auto& w = I(world);
  auto* b = w.Body(body);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (enabled) {
    w.AddToWorld(*b);
    b->rigid->activate(true);
  } else {
    // Ends are queued for solid and sensor shapes alike. The record and its rigid body remain, so
    // getters go on working while disabled.
    for (auto s : b->shapes) w.EndPairsOf(s);
    w.RemoveFromWorld(*b);
  }
}

std::uint64_t Body3DGetUserData(const Physics3D& world, Body3DId body) {
  auto* b = I(world).Body(body);
  return b ? b->def.userData : 0;
}

std::vector<Shape3DId> Body3DGetShapes(const Physics3D& world, Body3DId body) {
  auto& w = I(world);
  std::vector<Shape3DId> out;
  if (auto* b = w.Body(body))
    for (auto s : b->shapes) out.push_back(w.ShapeHandle(s));
  return out;
}

// ---- shapes ----

namespace {

// Shared last part of the Create*Shape functions. It takes ownership of the shape, which is freed
// on return if the body handle is stale.
Shape3DId AddShape(Physics3D& world, Body3DId body, const Shape3DDef& def, std::unique_ptr<btCollisionShape> shape,
                   Float3 offset, float volume) {
  auto& w = I(world);
  auto* b = w.Body(body);
  if (!b) return {};
  std::uint32_t slot;
  if (!w.freeShapes.empty()) {
    slot = w.freeShapes.back();
    w.freeShapes.pop_back();
  } else {
    slot = std::uint32_t(w.shapes.size());
    w.shapes.emplace_back();
  }
  b = w.Body(body);  // the vector of shapes grew; bodies did not move, but stay careful
  auto& s = w.shapes[slot];
  s.live = true;
  s.body = body.index1 - 1;
  s.def = def;
  s.shape = std::move(shape);
  s.local = btTransform(btQuaternion::getIdentity(), Bt(offset));
  s.volume = volume;
  bool wasInWorld = b->inWorld;
  // The body leaves the world while it changes, because filter bits, the static mark and the
  // sensor list are read when it is added again.
  w.RemoveFromWorld(*b);
  if (def.isSensor) {
    // A sensor stays out of the compound, so it neither pushes nor adds mass.
    s.sensorObject = std::make_unique<btCollisionObject>();
    s.sensorObject->setCollisionShape(s.shape.get());
    s.sensorObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
    s.sensorObject->setActivationState(DISABLE_DEACTIVATION);
    s.sensorObject->setUserIndex(int(slot));
    s.sensorObject->setUserIndex2(1);
  } else {
    b->compound->addChildShape(s.local, s.shape.get());
  }
  b->shapes.push_back(slot);
  w.UpdateMass(*b);
  // Places a new sensor before it is added, so its first broadphase box is at the right spot.
  w.SyncSensors(*b);
  if (wasInWorld || b->enabled) w.AddToWorld(*b);
  return w.ShapeHandle(slot);
}

}  // namespace

Shape3DId CreateBox3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def, const Box3DGeometry& box) {
  Float3 h = box.halfExtents;
  if (h.x < kMinExtent || h.y < kMinExtent || h.z < kMinExtent) return {};
  // The volume comes from half extents: 2x · 2y · 2z = 8xyz, so 0.5 on each axis gives 1 m³.
  return AddShape(world, body, def, std::make_unique<btBoxShape>(Bt(h)), box.offset, 8 * h.x * h.y * h.z);
}

Shape3DId CreateSphere3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def, const Sphere3DGeometry& sphere) {
  float r = sphere.radius;
  if (r < kMinExtent) return {};
  return AddShape(world, body, def, std::make_unique<btSphereShape>(r), sphere.offset,
                  4.0f / 3.0f * float(SIMD_PI) * r * r * r);
}

Shape3DId CreateCapsule3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def,
                               const Capsule3DGeometry& capsule) {
  float r = capsule.radius;
  // The given height includes both caps, while Bullet wants the cylinder part alone: height 2 and
  // radius 0.5 leave 1.
  float cyl = capsule.height - 2 * r;
  if (r < kMinExtent) return {};
  // A height below the diameter leaves no cylinder, so the capsule becomes a sphere of the same
  // radius.
  if (cyl < 0) cyl = 0;
  // Cylinder plus the two half spheres: radius 0.5 and cylinder 1 give about 1.31 m³.
  float volume = float(SIMD_PI) * r * r * (cyl + 4.0f / 3.0f * r);
  return AddShape(world, body, def, std::make_unique<btCapsuleShape>(r, cyl), capsule.offset, volume);
}

void DestroyShape3D(Physics3D& world, Shape3DId id) {
  auto& w = I(world);
  auto* s = w.Shape(id);
  if (!s) return;
  std::uint32_t slot = id.index1 - 1;
  // Has to come before the slot is freed. Pairs are keyed by slot, so a new shape in the same slot
  // could otherwise pass for the old one still touching.
  w.EndPairsOf(slot);
  auto& b = w.bodies[s->body];
  bool wasInWorld = b.inWorld;
  w.RemoveFromWorld(b);
  // The compound must let go of the shape before it is freed below; a sensor was not added to it.
  if (!s->sensorObject) b.compound->removeChildShape(s->shape.get());
  std::erase(b.shapes, slot);
  // The sensor object points at the shape, so it is freed first.
  s->sensorObject.reset();
  s->shape.reset();
  s->live = false;
  ++s->generation;
  w.freeShapes.push_back(slot);
  // The remaining solid shapes now determine the mass, unless the definition fixes one.
  w.UpdateMass(b);
  if (wasInWorld) w.AddToWorld(b);
}

bool Shape3DIsValid(const Physics3D& world, Shape3DId shape) { return I(world).Shape(shape) != nullptr; }

Body3DId Shape3DGetBody(const Physics3D& world, Shape3DId shape) {
  auto& w = I(world);
  auto* s = w.Shape(shape);
  // A live shape has a live body, as DestroyBody3D destroys the shapes first.
  return s ? w.BodyHandle(s->body) : Body3DId{};
}

bool Shape3DIsSensor(const Physics3D& world, Shape3DId shape) {
  auto* s = I(world).Shape(shape);
  return s && s->def.isSensor;
}

std::uint64_t Shape3DGetUserData(const Physics3D& world, Shape3DId shape) {
  auto* s = I(world).Shape(shape);
  return s ? s->def.userData : 0;
}

}  // namespace rt
