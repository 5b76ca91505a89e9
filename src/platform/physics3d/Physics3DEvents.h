#pragma once
// Contact and sensor events of the 3D world, read as per-step arrays after Physics3D::Step
// (event queue pattern, like the 2D service): nothing calls into user code while Bullet
// steps. The arrays stay unchanged until the next Step whatever is destroyed meanwhile;
// handles in them may be stale, user data are copies taken when the event was raised.
// A pair of shapes that stops touching because one of them was destroyed reports its end
// in the next Step. Pairs need at least one dynamic body.
#include <cstdint>

#include "platform/physics3d/Physics3DTypes.h"

namespace rt {

struct Contact3DBeginEvent {
  Shape3DId shapeA;
  Shape3DId shapeB;
  std::uint64_t userDataA = 0;
  std::uint64_t userDataB = 0;
  Float3 point;             // world, metres: mean of the touching points
  Float3 normal;            // unit, from A towards B
  Float3 relativeVelocity;  // B's velocity minus A's at the point (m/s), after the step
};

struct Contact3DEndEvent {
  Shape3DId shapeA;
  Shape3DId shapeB;
  std::uint64_t userDataA = 0;
  std::uint64_t userDataB = 0;
};

struct Sensor3DBeginEvent {
  Shape3DId sensorShape;
  Shape3DId visitorShape;
  std::uint64_t sensorUserData = 0;
  std::uint64_t visitorUserData = 0;
};

struct Sensor3DEndEvent {
  Shape3DId sensorShape;
  Shape3DId visitorShape;
  std::uint64_t sensorUserData = 0;
  std::uint64_t visitorUserData = 0;
};

}  // namespace rt
