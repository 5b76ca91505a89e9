#pragma once
// Shapes (colliders) attached to bodies. Geometry is in the body's frame: metres, degrees.
// Calls with a stale or null handle do nothing and getters answer zero / defaults; Create*
// answers the null handle for a stale body or unusable geometry.
#include <cstdint>
#include <span>

#include "platform/physics2d/Physics2DTypes.h"

namespace rt {

class Physics2D;

// Two shapes may touch when each one's category shares a bit with the other's mask.
struct ShapeFilter {
  std::uint16_t categoryBits = 0x0001;
  std::uint16_t maskBits = 0xFFFF;
  constexpr bool operator==(const ShapeFilter&) const = default;
};

struct ShapeDef {
  float density = 1.0f;      // kg/m²; gives dynamic bodies their mass
  float friction = 0.6f;     // a pair uses sqrt(frictionA · frictionB)
  float restitution = 0.0f;  // 0 no bounce, 1 elastic; a pair uses the larger
  // Closing speed (m/s) below which a contact does not bounce; a pair uses the smaller.
  // Box2D's own default of 1 m/s swallows slow bounces; 0.2 m/s is still above what one
  // 0.01 s sub-step of gravity adds, so resting bodies do not jitter.
  float restitutionThreshold = 0.2f;
  bool isSensor = false;     // reports overlaps (sensor events), never pushes; fixed at creation
  // One-way (a platform that can be jumped through): it blocks only bodies that come down onto
  // its top; a body whose lowest point is below the top passes through it, though the touch is
  // still reported as a contact. Fixed at creation.
  bool oneWay = false;
  bool enabled = true;       // see ShapeSetEnabled
  ShapeFilter filter;
  std::uint64_t userData = 0;  // the owner's key; copied into events
};

struct BoxGeometry {
  Float2 halfExtents;   // metres, each at least 0.005
  Float2 offset;        // centre in the body frame, metres
  float angle = 0.0f;   // degrees, relative to the body
};

struct CircleGeometry {
  float radius = 0.0f;  // metres, at least 0.005
  Float2 offset;        // centre in the body frame, metres
};

// A closed chain of two-sided edges through the points (body frame, metres): it blocks from
// inside and outside alike. A last point equal to the first is accepted (the loop is closed
// anyway); points closer than 0.005 m to their predecessor are dropped; at least three
// distinct points are needed. Edges have no mass and no inside.
struct EdgeLoopGeometry {
  std::span<const Float2> points;
};

// Attaches a box (metres, degrees, body frame) to the body.
ShapeId CreateBoxShape(Physics2D& world, BodyId body, const ShapeDef& def, const BoxGeometry& box);
// Attaches a circle (metres, body frame) to the body.
ShapeId CreateCircleShape(Physics2D& world, BodyId body, const ShapeDef& def, const CircleGeometry& circle);
// Attaches a closed two-sided edge loop (metres, body frame) to the body.
ShapeId CreateEdgeLoopShape(Physics2D& world, BodyId body, const ShapeDef& def, const EdgeLoopGeometry& loop);
// Destroys the shape; its touching pairs end (reported next Step).
void DestroyShape(Physics2D& world, ShapeId shape);
// True while the handle names a live shape of this world.
bool ShapeIsValid(const Physics2D& world, ShapeId shape);

// The body the shape is attached to.
BodyId ShapeGetBody(const Physics2D& world, ShapeId shape);
// Whether the shape is a sensor (fixed at creation).
bool ShapeIsSensor(const Physics2D& world, ShapeId shape);

// Whether the shape takes part in contacts, sensors, mass and queries.
bool ShapeIsEnabled(const Physics2D& world, ShapeId shape);
// A disabled shape keeps its handle and settings but has no contacts, no sensor overlaps,
// no mass and is invisible to queries; disabling ends its touching pairs (end events in
// the next Step). Enabling again makes it take part from the next Step.
void ShapeSetEnabled(Physics2D& world, ShapeId shape, bool enabled);

// Category and mask bits.
ShapeFilter ShapeGetFilter(const Physics2D& world, ShapeId shape);
// Replaces category and mask bits; pairs are re-evaluated in the next Step.
void ShapeSetFilter(Physics2D& world, ShapeId shape, ShapeFilter filter);

// Friction coefficient (no unit).
float ShapeGetFriction(const Physics2D& world, ShapeId shape);
// Sets the friction coefficient, for current contacts too.
void ShapeSetFriction(Physics2D& world, ShapeId shape, float friction);
// Restitution, 0 (no bounce) .. 1 (elastic).
float ShapeGetRestitution(const Physics2D& world, ShapeId shape);
// Sets the restitution, for current contacts too.
void ShapeSetRestitution(Physics2D& world, ShapeId shape, float restitution);

// World bounds in metres of the geometry at the body's current transform, without Box2D's
// collision margin; answered for disabled shapes too.
Aabb2D ShapeGetAabb(const Physics2D& world, ShapeId shape);

// The owner's key given in ShapeDef::userData; events carry a copy.
std::uint64_t ShapeGetUserData(const Physics2D& world, ShapeId shape);
// Replaces the owner's key; events raised from now on carry the new one.
void ShapeSetUserData(Physics2D& world, ShapeId shape, std::uint64_t userData);

}  // namespace rt
