#pragma once
// Value types shared by the 2D physics headers. Units: metres, seconds, kilograms, degrees.
#include <cstdint>

namespace rt {

// A 2D vector in world units (metres). Kept separate from the runtime's vector types so
// the physics service stands alone; the two convert field by field.
struct Float2 {
  float x = 0, y = 0;
  constexpr Float2 operator+(Float2 o) const { return {x + o.x, y + o.y}; }
  constexpr Float2 operator-(Float2 o) const { return {x - o.x, y - o.y}; }
  constexpr Float2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Float2&) const = default;
};

// Axis-aligned box in world units.
struct Aabb2D {
  Float2 lower;
  Float2 upper;
  constexpr float Width() const { return upper.x - lower.x; }
  constexpr float Height() const { return upper.y - lower.y; }
};

// Handles are plain values. A handle outlives nothing: when its body or shape is destroyed
// the slot's generation moves on, so the old handle is detected as stale and every call
// taking it does nothing (getters answer zero / defaults). The world tag rejects handles of
// another Physics2D. A zero-initialised handle is the null handle.
struct BodyId {
  std::uint32_t index1 = 0;  // slot + 1; 0 = null
  std::uint16_t world0 = 0;
  std::uint16_t generation = 0;
  constexpr bool operator==(const BodyId&) const = default;
};

struct ShapeId {
  std::uint32_t index1 = 0;  // slot + 1; 0 = null
  std::uint16_t world0 = 0;
  std::uint16_t generation = 0;
  constexpr bool operator==(const ShapeId&) const = default;
};

constexpr bool IsNull(BodyId id) { return id.index1 == 0; }
constexpr bool IsNull(ShapeId id) { return id.index1 == 0; }

}  // namespace rt
