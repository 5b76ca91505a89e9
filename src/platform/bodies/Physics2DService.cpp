/*
 * Keeps transforms and 2D bodies in step and turns the world's events into component calls.
 * Simulate makes the queued shapes, pushes transforms that code has moved into their bodies, steps
 * the world, pulls simulated non-static bodies back into their transforms and then dispatches.
 * Each BodyLink remembers the values of its last sync, which is how a move made by code is told
 * from one made by the world. Events carry collider keys instead of pointers, so Dispatch can
 * notice that a handler has removed a collider.
 */
#include "platform/bodies/Physics2DService.h"

#include <algorithm>
#include <chrono>

#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/ContactDelivery.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {

using WallClock = std::chrono::steady_clock;
double Seconds(WallClock::time_point a, WallClock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

// ---- BodyLink ----

void BodyLink::PushNow(Physics2D& world) {
  if (!transform) return;
  Vec3 p = transform->position();
  syncedRotation = transform->rotation();
  float a = syncedRotation.EulerAngles().z;
  BodySetTransform(world, body, {p.x, p.y}, a);
  syncedPosition = p;
  syncedAngle = a;
  // Read back instead of copying a, because the body's own angle is what Pull compares with; a
  // push is then not mistaken for a turn made by the world.
  bodyAngle = BodyGetAngle(world, body);
}

void BodyLink::PushIfMoved(Physics2D& world) {
  if (!transform) return;
  // Most bodies stay where they are: compare the rotation itself, not its angle.
  if (transform->position() == syncedPosition && transform->rotation() == syncedRotation) return;
  PushNow(world);
}

void BodyLink::Pull(Physics2D& world) {
  if (!transform) return;
  Float2 bp = BodyGetPosition(world, body);
  Vec3 cur = transform->position();
  if (bp.x != cur.x || bp.y != cur.y) {
    transform->SetPosition({bp.x, bp.y, cur.z});
    // Stored as the transform reports it, since PushIfMoved compares exactly; a rounding
    // difference would otherwise look like a move by code and teleport the body on the next step.
    syncedPosition = transform->position();
  }
  float ba = BodyGetAngle(world, body);
  // A body that has not turned leaves the transform's rotation alone, including any tilt about x
  // and y. Once it turns, the rotation is replaced by one about z.
  if (ba != bodyAngle) {
    transform->SetRotation(Quat::Euler(0, 0, ba));
    syncedRotation = transform->rotation();
    syncedAngle = syncedRotation.EulerAngles().z;
    bodyAngle = ba;
  }
}

// ---- Physics2DService ----

Physics2DService& Physics2DService::Get() {
  auto& engine = Engine::Get();
  if (auto* s = engine.GetService<Physics2DService>()) return *s;
  auto& s = engine.AddService<Physics2DService>();
  // Hooked up together with the creation of the service, so later calls to Get do not add a second
  // step per phase.
  engine.AddPhaseHook(Phase::Physics, [&s] { s.Simulate(Engine::kFixedDeltaTime); });
  return s;
}

// Creates neither the engine nor the service, which lets teardown code such as OnDestroy ask for
// the world without bringing a new one to life.
Physics2DService* Physics2DService::Find() {
  return Engine::Exists() ? Engine::Get().GetService<Physics2DService>() : nullptr;
}

Physics2DService::Physics2DService(const WorldDef& def) : world_(def) {}

std::uint64_t Physics2DService::Register(Collider2D& collider) { return colliders_.Register(collider); }

void Physics2DService::Unregister(std::uint64_t key) { colliders_.Unregister(key); }

Collider2D* Physics2DService::ColliderOf(std::uint64_t key) const { return colliders_.Of(key); }

void Physics2DService::Track(BodyLink& link) {
  if (std::find(links_.begin(), links_.end(), &link) == links_.end()) links_.push_back(&link);
}

void Physics2DService::Untrack(BodyLink& link) { std::erase(links_, &link); }

void Physics2DService::QueueShape(Collider2D& collider) { pendingShapes_.emplace_back(&collider); }

void Physics2DService::MakePendingShapes() {
  // The list is moved out first, so a collider queued during the loop lands in the emptied member
  // and cannot invalidate the iteration. Being queued twice does no harm: EnsureShape returns when
  // the shape is already valid.
  auto pending = std::move(pendingShapes_);
  pendingShapes_.clear();
  for (auto& ref : pending)
    if (auto* c = ref.get()) c->EnsureShape();
}

void Physics2DService::Simulate(float dt) {
  auto t0 = WallClock::now();
  MakePendingShapes();
  // Comes after the pending shapes, which may add links, and before the step, so the world starts
  // from where code put the objects.
  for (auto* link : links_) link->PushIfMoved(world_);
  world_.Step(dt);
  for (auto* link : links_)
    if (BodyGetType(world_, link->body) != BodyType::Static && BodyIsSimulated(world_, link->body))
      link->Pull(world_);
  auto t1 = WallClock::now();
  Dispatch();
  auto t2 = WallClock::now();
  stepSeconds_ += Seconds(t0, t1);
  dispatchSeconds_ += Seconds(t1, t2);
  ++stepCount_;
}

// Exits go out first and trigger enters last, so an object that leaves one sensor and enters
// another in the same step hears of the exit before the enter.
void Physics2DService::Dispatch() {
  // The event arrays stay unchanged while handlers create, move or switch off objects;
  // colliders are looked up again before each delivery in case a handler removed one.
  for (const auto& e : world_.SensorEndEvents()) {
    Collider2D* s = ColliderOf(e.sensorUserData);
    Collider2D* v = ColliderOf(e.visitorUserData);
    if (!s || !v) continue;
    DeliverToComponents(s->gameObject(), [v](Component& c) { c.OnTriggerExit2D(*v); });
    if ((s = ColliderOf(e.sensorUserData)) && (v = ColliderOf(e.visitorUserData)))
      DeliverToComponents(v->gameObject(), [s](Component& c) { c.OnTriggerExit2D(*s); });
  }
  for (const auto& e : world_.ContactBeginEvents()) {
    Collider2D* a = ColliderOf(e.userDataA);
    Collider2D* b = ColliderOf(e.userDataB);
    if (!a || !b) continue;
    Vec2 rv{e.relativeVelocity.x, e.relativeVelocity.y};  // B relative to A
    Vec2 n{e.normal.x, e.normal.y};                       // from A to B
    Vec2 point{e.point.x, e.point.y};
    // Each side sees the collision from its own place, so A gets both vectors reversed. If B falls
    // at (0, -5) onto a resting A with normal (0, 1), A receives velocity (0, 5) and normal (0,
    // -1), while B receives the values unchanged.
    Collision2D forA{b, a, b->attachedRigidbody(), &b->gameObject(), rv * -1.0f, point, n * -1.0f};
    DeliverToComponents(a->gameObject(), [&forA](Component& c) { c.OnCollisionEnter2D(forA); });
    // The handlers on A may have removed either collider; B is then not told, and forB is built
    // from the fresh pointers.
    if (!(a = ColliderOf(e.userDataA)) || !(b = ColliderOf(e.userDataB))) continue;
    Collision2D forB{a, b, a->attachedRigidbody(), &a->gameObject(), rv, point, n};
    DeliverToComponents(b->gameObject(), [&forB](Component& c) { c.OnCollisionEnter2D(forB); });
  }
  for (const auto& e : world_.SensorBeginEvents()) {
    Collider2D* s = ColliderOf(e.sensorUserData);
    Collider2D* v = ColliderOf(e.visitorUserData);
    if (!s || !v) continue;
    DeliverToComponents(s->gameObject(), [v](Component& c) { c.OnTriggerEnter2D(*v); });
    if ((s = ColliderOf(e.sensorUserData)) && (v = ColliderOf(e.visitorUserData)))
      DeliverToComponents(v->gameObject(), [s](Component& c) { c.OnTriggerEnter2D(*s); });
  }
}

}  // namespace rt
