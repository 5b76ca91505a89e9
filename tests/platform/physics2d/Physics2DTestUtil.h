/*
 * Builds a body with its shape in a Physics2D world that the caller owns, so that a test can lay
 * out a scene in a few lines. The ShapeDef helpers prepare what the Make functions take; these
 * create the body first, since the shape call needs its id, and hand back both handles. Nothing
 * here steps the world.
 */
#pragma once
// Small builders shared by the physics tests.
#include <cmath>
#include <vector>

#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/physics2d/Physics2DShape.h"

namespace rt::test {

inline constexpr float kFixedStep = 0.02f;

inline float Length(Float2 v) { return std::hypot(v.x, v.y); }
inline float Dot(Float2 a, Float2 b) { return a.x * b.x + a.y * b.y; }

inline WorldDef NoGravity() {
  WorldDef def;
  def.gravity = {0.0f, 0.0f};
  return def;
}

inline ShapeDef Material(float restitution, float friction, std::uint64_t userData = 0) {
  ShapeDef def;
  def.restitution = restitution;
  def.friction = friction;
  def.userData = userData;
  return def;
}

inline ShapeDef SensorDef(std::uint64_t userData = 0) {
  ShapeDef def;
  def.isSensor = true;
  def.userData = userData;
  return def;
}

struct Made {
  BodyId body;
  ShapeId shape;
};

inline Made MakeCircleBody(Physics2D& w, BodyType type, Float2 position, Float2 velocity, float radius,
                           const ShapeDef& def = {}) {
  BodyDef bd;
  bd.type = type;
  bd.position = position;
  bd.linearVelocity = velocity;
  const BodyId body = CreateBody(w, bd);
  return {body, CreateCircleShape(w, body, def, CircleGeometry{radius, {}})};
}

// Half extents {1, 0.5} make a box 2 wide and 1 high. The velocity comes last here, after def,
// unlike in MakeCircleBody.
inline Made MakeBoxBody(Physics2D& w, BodyType type, Float2 position, Float2 halfExtents, const ShapeDef& def = {},
                        Float2 velocity = {}) {
  BodyDef bd;
  bd.type = type;
  bd.position = position;
  bd.linearVelocity = velocity;
  const BodyId body = CreateBody(w, bd);
  return {body, CreateBoxShape(w, body, def, BoxGeometry{halfExtents, {}, 0.0f})};
}

// A static closed rectangle of edges, centred on the origin.
inline Made MakeWalls(Physics2D& w, float halfWidth, float halfHeight, const ShapeDef& def = {}) {
  const BodyId body = CreateBody(w, BodyDef{});
  // Clockwise from the bottom left: up, across, down. The first corner is not repeated at the end,
  // as the loop closes itself.
  const std::vector<Float2> points{{-halfWidth, -halfHeight}, {-halfWidth, halfHeight},
                                   {halfWidth, halfHeight}, {halfWidth, -halfHeight}};
  return {body, CreateEdgeLoopShape(w, body, def, EdgeLoopGeometry{points})};
}

}  // namespace rt::test
