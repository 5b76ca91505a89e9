#pragma once
// Contact and sensor events, read as per-step arrays after Physics2D::Step (event queue
// pattern): nothing calls back into user code while the world is stepping.
//
// Lifetime and destruction during dispatch:
// - The arrays belong to the world and stay unchanged until the next Step, whatever is
//   created, destroyed, enabled or disabled while they are being read. It is safe to
//   destroy bodies and shapes (including the ones named by the event being handled) while
//   iterating over them.
// - Handles in an event may therefore be stale by the time it is read: check them with
//   ShapeIsValid before use. userDataA/B are copies of the shapes' user data taken when the
//   event was raised, so the owner can still be identified after the shape is gone.
// - Touching pairs that end outside Step (a shape or body destroyed, a shape disabled, a
//   body made non-simulated or given a new type) produce their end events in the arrays of
//   the next Step, before that step's own events. A sensor pair that ends and begins again
//   between two steps (disabled and re-enabled while still overlapping) reports neither.
//
// Events are per shape pair: a closed edge loop touching a ball at a corner gives one begin
// event, not one per edge. Contacts and sensor events need at least one dynamic body in the
// pair; kinematic and static bodies never touch each other.
#include <cstdint>

#include "platform/physics2d/Physics2DTypes.h"

namespace rt {

// Two solid shapes started touching.
struct ContactBeginEvent {
  ShapeId shapeA;
  ShapeId shapeB;
  std::uint64_t userDataA = 0;
  std::uint64_t userDataB = 0;
  Float2 point;             // world position of the contact (metres), mean of the manifold points
  Float2 normal;            // unit normal pointing from shape A to shape B
  Float2 relativeVelocity;  // velocity of B's material minus A's at the contact point (m/s),
                            // taken before the solver acts; dot with normal < 0 when closing
};

// Two solid shapes stopped touching.
struct ContactEndEvent {
  ShapeId shapeA;
  ShapeId shapeB;
  std::uint64_t userDataA = 0;
  std::uint64_t userDataB = 0;
};

// A shape started overlapping a sensor. When both shapes are sensors the pair is reported
// once, with either of them as the sensor.
struct SensorBeginEvent {
  ShapeId sensorShape;
  ShapeId visitorShape;
  std::uint64_t sensorUserData = 0;
  std::uint64_t visitorUserData = 0;
};

// A shape stopped overlapping a sensor: it left, or it or the sensor was destroyed or
// disabled, or its body was made non-simulated.
struct SensorEndEvent {
  ShapeId sensorShape;
  ShapeId visitorShape;
  std::uint64_t sensorUserData = 0;
  std::uint64_t visitorUserData = 0;
};

}  // namespace rt
