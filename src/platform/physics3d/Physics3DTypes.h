#pragma once
// Value types of the 3D physics service. Units: metres, seconds, kilograms; rotations are
// unit quaternions. Kept apart from the runtime's math types so the service stands alone.
#include <cstdint>

namespace rt {

struct Float3 {
  float x = 0, y = 0, z = 0;
  constexpr Float3 operator+(Float3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Float3 operator-(Float3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Float3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Float3&) const = default;
};

// Unit quaternion (x, y, z, w).
struct Rotation3 {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Rotation3&) const = default;
};

// Handles are plain values, as in the 2D service: a destroyed body or shape moves its slot's
// generation on, so stale handles are detected and calls with them do nothing. A
// zero-initialised handle is the null handle.
struct Body3DId {
  std::uint32_t index1 = 0;  // slot + 1; 0 = null
  std::uint16_t world0 = 0;
  std::uint16_t generation = 0;
  constexpr bool operator==(const Body3DId&) const = default;
};

struct Shape3DId {
  std::uint32_t index1 = 0;  // slot + 1; 0 = null
  std::uint16_t world0 = 0;
  std::uint16_t generation = 0;
  constexpr bool operator==(const Shape3DId&) const = default;
};

constexpr bool IsNull(Body3DId id) { return id.index1 == 0; }
constexpr bool IsNull(Shape3DId id) { return id.index1 == 0; }

enum class Body3DType : std::uint8_t {
  Static,     // never moves
  Kinematic,  // moved by code only; pushes dynamic bodies
  Dynamic,    // moved by gravity, impulses and contacts
};

struct Body3DDef {
  Body3DType type = Body3DType::Static;
  Float3 position;     // metres
  Rotation3 rotation;
  Float3 linearVelocity;  // m/s
  float gravityScale = 1.0f;
  float linearDamping = 0.0f;   // 0..1 per second
  float angularDamping = 0.05f;  // 0..1 per second
  bool fixedRotation = false;
  float mass = 0;  // kg; more than 0 fixes the mass, else it comes from the solid shapes
  std::uint64_t userData = 0;  // the owner's key
};

constexpr Body3DDef MakeBody3DDef(Body3DType type, Float3 position = {}) {
  Body3DDef d;
  d.type = type;
  d.position = position;
  return d;
}

// Two shapes may touch (and a query sees a shape) when each one's category shares a bit
// with the other's mask.
struct Shape3DFilter {
  std::uint32_t categoryBits = 0x0001;
  std::uint32_t maskBits = 0xFFFFFFFF;
  constexpr bool operator==(const Shape3DFilter&) const = default;
};

struct Shape3DDef {
  float density = 1.0f;      // kg/m³; gives dynamic bodies their mass
  float friction = 0.5f;
  float restitution = 0.0f;  // 0 no bounce, 1 elastic
  bool isSensor = false;     // reports overlaps, never pushes; fixed at creation
  Shape3DFilter filter;
  std::uint64_t userData = 0;  // the owner's key; copied into events
};

struct Box3DGeometry {
  Float3 halfExtents;  // metres, each at least 0.005
  Float3 offset;       // centre in the body frame
};

struct Sphere3DGeometry {
  float radius = 0;  // metres, at least 0.005
  Float3 offset;
};

// A capsule along the body's y axis: `height` is the whole length, caps included.
struct Capsule3DGeometry {
  float radius = 0;
  float height = 0;
  Float3 offset;
};

}  // namespace rt
