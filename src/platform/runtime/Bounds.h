/*
 * Keeps a box as its centre and half size, and works out the full size and both corners from those
 * two on request.
 */
#pragma once
// Axis-aligned box in world space (colliders, sprites).
#include "platform/runtime/Math.h"

namespace rt {

struct Bounds {
  Vec3 center;
  Vec3 extents;  // half the size
  constexpr Bounds() = default;
  constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}
  constexpr Vec3 size() const { return extents * 2.0f; }
  constexpr Vec3 min() const { return center - extents; }
  constexpr Vec3 max() const { return center + extents; }
  constexpr bool Contains(Vec3 p) const {
    // Points on a face count as inside: centre 1 and half size 2 accept -1 to 3.
    return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
           p.y <= center.y + extents.y && p.z >= center.z - extents.z && p.z <= center.z + extents.z;
  }
};

}  // namespace rt
