#pragma once
// 3D physics world service over Bullet. Units: metres, seconds, kilograms. Bodies and
// shapes are reached through plain handles; contacts come out as per-step arrays
// (Physics3DEvents.h). Calls with a stale or null handle do nothing and getters answer
// zero / defaults. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics3d/Physics3DEvents.h"
#include "platform/physics3d/Physics3DTypes.h"

namespace rt {

struct World3DDef {
  Float3 gravity{0.0f, -9.81f, 0.0f};  // m/s²
  int subStepCount = 2;                // Bullet steps per Step
};

struct Query3DFilter {
  std::uint32_t maskBits = 0xFFFFFFFF;
  bool includeSensors = true;
};

struct RayHit3D {
  Shape3DId shape;  // null when nothing was hit
  Float3 point;     // world, metres
  Float3 normal;    // unit surface normal at the hit
  float fraction = 0.0f;  // of the translation, 0..1
  constexpr bool Hit() const { return !IsNull(shape); }
};

class Physics3D {
 public:
  explicit Physics3D(const World3DDef& def = {});
  ~Physics3D();
  Physics3D(const Physics3D&) = delete;
  Physics3D& operator=(const Physics3D&) = delete;

  // Advances the world by dt seconds and replaces the event arrays with this step's events.
  // dt <= 0 only delivers the end events of pairs broken outside a step.
  void Step(float dt);

  void SetGravity(Float3 gravity);  // m/s²
  Float3 Gravity() const;

  // Events of the last Step; unchanged until the next one.
  std::span<const Contact3DBeginEvent> ContactBeginEvents() const;
  std::span<const Contact3DEndEvent> ContactEndEvents() const;
  std::span<const Sensor3DBeginEvent> SensorBeginEvents() const;
  std::span<const Sensor3DEndEvent> SensorEndEvents() const;

  // Closest shape along origin .. origin + translation (metres).
  RayHit3D CastRayClosest(Float3 origin, Float3 translation, const Query3DFilter& filter = {}) const;

  int BodyCount() const;
  int ShapeCount() const;

  struct Impl;

 private:
  friend struct Physics3DAccess;
  std::unique_ptr<Impl> impl_;
};

// ---- bodies ----

// A body at def.position with no shapes yet.
Body3DId CreateBody3D(Physics3D& world, const Body3DDef& def);
// Destroys the body and its shapes; their touching pairs end (reported next Step).
void DestroyBody3D(Physics3D& world, Body3DId body);
bool Body3DIsValid(const Physics3D& world, Body3DId body);
Body3DType Body3DGetType(const Physics3D& world, Body3DId body);

Float3 Body3DGetPosition(const Physics3D& world, Body3DId body);      // metres
Rotation3 Body3DGetRotation(const Physics3D& world, Body3DId body);
// Teleports the body; velocities are kept.
void Body3DSetTransform(Physics3D& world, Body3DId body, Float3 position, Rotation3 rotation);

Float3 Body3DGetLinearVelocity(const Physics3D& world, Body3DId body);  // m/s
void Body3DSetLinearVelocity(Physics3D& world, Body3DId body, Float3 velocity);
Float3 Body3DGetAngularVelocity(const Physics3D& world, Body3DId body);  // rad/s
void Body3DSetAngularVelocity(Physics3D& world, Body3DId body, Float3 radPerSecond);
// Impulse in N·s at the centre of mass: velocity changes by impulse / mass. Dynamic only.
void Body3DApplyLinearImpulse(Physics3D& world, Body3DId body, Float3 impulse);
// kg: the body's fixed mass if it has one, else the solid shapes' density × volume (1 kg if
// that is 0); 0 unless dynamic.
float Body3DGetMass(const Physics3D& world, Body3DId body);
float Body3DGetGravityScale(const Physics3D& world, Body3DId body);
void Body3DSetGravityScale(Physics3D& world, Body3DId body, float scale);
// A disabled body keeps its state but takes no part in motion, contacts or queries;
// disabling ends its pairs (reported next Step).
bool Body3DIsEnabled(const Physics3D& world, Body3DId body);
void Body3DSetEnabled(Physics3D& world, Body3DId body, bool enabled);
std::uint64_t Body3DGetUserData(const Physics3D& world, Body3DId body);
std::vector<Shape3DId> Body3DGetShapes(const Physics3D& world, Body3DId body);

// ---- shapes ----

Shape3DId CreateBox3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def, const Box3DGeometry& box);
Shape3DId CreateSphere3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def, const Sphere3DGeometry& sphere);
Shape3DId CreateCapsule3DShape(Physics3D& world, Body3DId body, const Shape3DDef& def,
                               const Capsule3DGeometry& capsule);
// Destroys the shape; its touching pairs end (reported next Step).
void DestroyShape3D(Physics3D& world, Shape3DId shape);
bool Shape3DIsValid(const Physics3D& world, Shape3DId shape);
Body3DId Shape3DGetBody(const Physics3D& world, Shape3DId shape);
bool Shape3DIsSensor(const Physics3D& world, Shape3DId shape);
std::uint64_t Shape3DGetUserData(const Physics3D& world, Shape3DId shape);

}  // namespace rt
