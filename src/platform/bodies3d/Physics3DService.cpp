/*
 * Keeps transforms and physics bodies in step and turns the world's results into component calls.
 * A link remembers the pose last shared by its transform and body, so a difference at the next
 * step or ray cast means that code moved the object. Shapes carry a key as user data, and the key
 * is looked up here to get back to a collider. A step makes pending shapes, pushes moved
 * transforms, advances the world, pulls dynamic bodies back and then delivers events; that order
 * lets handlers see the new poses.
 */
#include "platform/bodies3d/Physics3DService.h"

#include <algorithm>
#include <cmath>

#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Rigidbody3D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/ContactDelivery.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {

Float3 F(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 V(Float3 v) { return {v.x, v.y, v.z}; }

}  // namespace

void Body3DLink::PushNow(Physics3D& world) {
  if (!transform) return;
  Vec3 p = transform->position();
  Quat q = transform->rotation();
  Body3DSetTransform(world, body, F(p), {q.x, q.y, q.z, q.w});
  // Recording the pose just sent keeps PushIfMoved from sending it again.
  syncedPosition = p;
  syncedRotation = q;
}

void Body3DLink::PushIfMoved(Physics3D& world) {
  if (!transform) return;
  if (transform->position() == syncedPosition && transform->rotation() == syncedRotation) return;
  PushNow(world);
}

void Body3DLink::Pull(Physics3D& world) {
  if (!transform) return;
  Float3 p = Body3DGetPosition(world, body);
  Rotation3 r = Body3DGetRotation(world, body);
  transform->SetPosition(V(p));
  transform->SetRotation({r.x, r.y, r.z, r.w});
  // Read back from the transform instead of copying p and r: PushIfMoved compares exactly, so even
  // a rounding difference in the setters would look like a move by code.
  syncedPosition = transform->position();
  syncedRotation = transform->rotation();
}

Physics3DService& Physics3DService::Get() {
  auto& engine = Engine::Get();
  if (auto* s = engine.GetService<Physics3DService>()) return *s;
  auto& s = engine.AddService<Physics3DService>();
  // The hook is added only when the service is created, so later calls to Get don't add a second
  // step per phase.
  engine.AddPhaseHook(Phase::Physics, [&s] { s.Simulate(Engine::kFixedDeltaTime); });
  return s;
}

// Doesn't create the service, so cleanup code can use it without bringing up a new world.
Physics3DService* Physics3DService::Find() {
  return Engine::Exists() ? Engine::Get().GetService<Physics3DService>() : nullptr;
}

Physics3DService::Physics3DService(const World3DDef& def) : world_(def) {}

std::uint64_t Physics3DService::Register(Collider3D& collider) { return colliders_.Register(collider); }

void Physics3DService::Unregister(std::uint64_t key) { colliders_.Unregister(key); }

Collider3D* Physics3DService::ColliderOf(std::uint64_t key) const { return colliders_.Of(key); }

// Stores the link's address, so the link must stay where it is until Untrack.
void Physics3DService::Track(Body3DLink& link) {
  if (std::find(links_.begin(), links_.end(), &link) == links_.end()) links_.push_back(&link);
}

void Physics3DService::Untrack(Body3DLink& link) { std::erase(links_, &link); }

void Physics3DService::QueueShape(Collider3D& collider) { pendingShapes_.emplace_back(&collider); }

void Physics3DService::MakePendingShapes() {
  // Taking the list first lets EnsureShape queue more colliders without disturbing this loop;
  // those wait for the next call.
  auto pending = std::move(pendingShapes_);
  pendingShapes_.clear();
  for (auto& ref : pending)
    if (auto* c = ref.get()) c->EnsureShape();
}

void Physics3DService::Simulate(float dt) {
  MakePendingShapes();
  for (auto* link : links_) link->PushIfMoved(world_);
  world_.Step(dt);
  // Static and kinematic bodies are led by their transforms, so they are not pulled. A disabled
  // body is left out too, or it would overwrite the pose of an object that is switched off.
  for (auto* link : links_)
    if (Body3DGetType(world_, link->body) == Body3DType::Dynamic && Body3DIsEnabled(world_, link->body))
      link->Pull(world_);
  Dispatch();
}

bool Physics3DService::Raycast(const Ray& ray, RaycastHit3D& hit, float maxDistance, std::uint32_t layerMask) {
  MakePendingShapes();
  for (auto* link : links_) link->PushIfMoved(world_);
  float len = ray.direction.Length();
  if (len <= 0) return false;
  Vec3 dir = ray.direction * (1.0f / len);
  // Bullet needs a finite segment; far enough for any scene.
  float reach = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
  Query3DFilter filter;
  filter.maskBits = layerMask;
  RayHit3D h = world_.CastRayClosest(F(ray.origin), F(dir * reach), filter);
  if (!h.Hit()) return false;
  Collider3D* c = ColliderOf(Shape3DGetUserData(world_, h.shape));
  if (!c) return false;
  // The cast covers dir * reach with dir of length 1, so the fraction scales to world units: 0.2
  // of a reach of 50 is a distance of 10.
  hit = {c, V(h.point), V(h.normal), h.fraction * reach};
  return true;
}

// Trigger exits go first and trigger enters last, so an object passing from one trigger to another
// in a single step hears the exit before the enter.
void Physics3DService::Dispatch() {
  // Colliders are looked up again before each delivery in case a handler removed one.
  for (const auto& e : world_.SensorEndEvents()) {
    Collider3D* s = ColliderOf(e.sensorUserData);
    Collider3D* v = ColliderOf(e.visitorUserData);
    if (!s || !v) continue;
    DeliverToComponents(s->gameObject(), [v](Component& c) { c.OnTriggerExit3D(*v); });
    if ((s = ColliderOf(e.sensorUserData)) && (v = ColliderOf(e.visitorUserData)))
      DeliverToComponents(v->gameObject(), [s](Component& c) { c.OnTriggerExit3D(*s); });
  }
  for (const auto& e : world_.ContactBeginEvents()) {
    Collider3D* a = ColliderOf(e.userDataA);
    Collider3D* b = ColliderOf(e.userDataB);
    if (!a || !b) continue;
    Vec3 rv = V(e.relativeVelocity);  // B relative to A
    Vec3 n = V(e.normal);              // from A to B
    Vec3 point = V(e.point);
    // A's view needs both signs turned. If B falls at (0, -4, 0) onto a still A, n is (0, 1, 0): A
    // gets velocity (0, 4, 0) and normal (0, -1, 0), while B gets rv and n as they are.
    Collision3D forA{b, a, b->attachedRigidbody(), &b->gameObject(), -rv, point, -n};
    DeliverToComponents(a->gameObject(), [&forA](Component& c) { c.OnCollisionEnter3D(forA); });
    if (!(a = ColliderOf(e.userDataA)) || !(b = ColliderOf(e.userDataB))) continue;
    Collision3D forB{a, b, a->attachedRigidbody(), &a->gameObject(), rv, point, n};
    DeliverToComponents(b->gameObject(), [&forB](Component& c) { c.OnCollisionEnter3D(forB); });
  }
  for (const auto& e : world_.SensorBeginEvents()) {
    Collider3D* s = ColliderOf(e.sensorUserData);
    Collider3D* v = ColliderOf(e.visitorUserData);
    if (!s || !v) continue;
    DeliverToComponents(s->gameObject(), [v](Component& c) { c.OnTriggerEnter3D(*v); });
    if ((s = ColliderOf(e.sensorUserData)) && (v = ColliderOf(e.visitorUserData)))
      DeliverToComponents(v->gameObject(), [s](Component& c) { c.OnTriggerEnter3D(*s); });
  }
}

}  // namespace rt
