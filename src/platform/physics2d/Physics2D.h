#pragma once
// 2D physics world service over Box2D. Units: metres (= scene units), seconds, kilograms,
// degrees at this interface. Bodies and shapes are reached through plain handles
// (Physics2DBody.h, Physics2DShape.h); contacts come out as per-step arrays
// (Physics2DEvents.h). Main thread only.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/physics2d/Physics2DEvents.h"
#include "platform/physics2d/Physics2DTypes.h"

namespace rt {

struct WorldDef {
  Float2 gravity{0.0f, -9.81f};  // m/s²
  // Box2D steps per Step. Box2D 2.4 is tuned for steps of about 1/60 s; two sub-steps of
  // 0.01 s per 0.02 s fixed step stay inside that.
  int subStepCount = 2;
  int velocityIterations = 8;
  int positionIterations = 3;
  bool enableSleep = true;
};

// Which shapes a query sees: those whose category shares a bit with maskBits.
struct QueryFilter {
  std::uint16_t maskBits = 0xFFFF;
  bool includeSensors = true;
};

struct RayHit2D {
  ShapeId shape;         // null when nothing was hit
  Float2 point;          // metres
  Float2 normal;         // unit surface normal at the hit
  float fraction = 0.0f; // of the translation, 0..1
  constexpr bool Hit() const { return !IsNull(shape); }
};

class Physics2D {
 public:
  // An empty world with def.gravity (m/s²).
  explicit Physics2D(const WorldDef& def = {});
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // Advances the world by dt seconds in WorldDef::subStepCount equal sub-steps and replaces
  // the event arrays with this step's events. dt <= 0 only delivers pending end events.
  void Step(float dt);

  void SetGravity(Float2 gravity);  // m/s²
  Float2 Gravity() const;           // m/s²
  int SubStepCount() const;         // Box2D steps per Step

  // Events of the last Step; valid and unchanged until the next Step (see Physics2DEvents.h).
  std::span<const ContactBeginEvent> ContactBeginEvents() const;
  std::span<const ContactEndEvent> ContactEndEvents() const;
  std::span<const SensorBeginEvent> SensorBeginEvents() const;
  std::span<const SensorEndEvent> SensorEndEvents() const;

  // A shape containing the world point (metres), null if none; when several do, the same
  // one is answered for the same world. Edge loops have no inside and are never found.
  ShapeId OverlapPoint(Float2 point, const QueryFilter& filter = {}) const;
  // Closest shape along the segment origin .. origin + translation (metres). A ray that
  // starts inside a box or circle does not hit it.
  RayHit2D CastRayClosest(Float2 origin, Float2 translation, const QueryFilter& filter = {}) const;

  int BodyCount() const;   // live bodies
  int ShapeCount() const;  // live shapes, enabled or not

  struct Impl;  // opaque; defined by the physics sources

 private:
  friend struct Physics2DAccess;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
