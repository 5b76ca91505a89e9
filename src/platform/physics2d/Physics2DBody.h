#pragma once
// Rigid bodies of a Physics2D world. Positions in metres, angles in degrees
// (counter-clockwise), velocities in m/s and deg/s. Calls with a stale or null handle do
// nothing and getters answer zero / defaults.
#include <cstdint>
#include <vector>

#include "platform/physics2d/Physics2DTypes.h"

namespace rt {

class Physics2D;

enum class BodyType : std::uint8_t {
  Static,     // never moves; zero mass
  Kinematic,  // moves by its velocity only; pushes dynamic bodies, is not pushed
  Dynamic,    // moved by gravity, velocity and contacts
};

struct BodyDef {
  BodyType type = BodyType::Static;
  Float2 position;              // metres
  float angle = 0.0f;           // degrees
  Float2 linearVelocity;        // m/s
  float angularVelocity = 0.0f; // deg/s
  float gravityScale = 1.0f;
  float linearDamping = 0.0f;   // 1/s
  float angularDamping = 0.0f;  // 1/s
  // A non-simulated body keeps its state but takes no part in motion, contacts, sensors
  // or queries.
  bool simulated = true;
  bool fixedRotation = false;
  std::uint64_t userData = 0;   // the owner's key, e.g. its scene object id
};

// Creates a body at def.position (metres), def.angle (degrees); no shapes yet.
BodyId CreateBody(Physics2D& world, const BodyDef& def);
// Destroys the body and all its shapes; their touching pairs end (reported next Step).
void DestroyBody(Physics2D& world, BodyId body);
// True while the handle names a live body of this world.
bool BodyIsValid(const Physics2D& world, BodyId body);

// Static / kinematic / dynamic.
BodyType BodyGetType(const Physics2D& world, BodyId body);
// Changes the type; ends the body's touching pairs, which begin again next Step if still touching.
void BodySetType(Physics2D& world, BodyId body, BodyType type);

// Body origin in world metres.
Float2 BodyGetPosition(const Physics2D& world, BodyId body);
// Angle in degrees, counter-clockwise, not wrapped.
float BodyGetAngle(const Physics2D& world, BodyId body);
// Teleports to position (metres) and angle (degrees); velocities are kept.
void BodySetTransform(Physics2D& world, BodyId body, Float2 position, float angleDegrees);

// Linear velocity of the centre of mass, m/s.
Float2 BodyGetLinearVelocity(const Physics2D& world, BodyId body);
// Sets the linear velocity, m/s; ignored for static bodies.
void BodySetLinearVelocity(Physics2D& world, BodyId body, Float2 velocity);
// Angular velocity, deg/s, counter-clockwise.
float BodyGetAngularVelocity(const Physics2D& world, BodyId body);
// Sets the angular velocity, deg/s; ignored for static and fixed-rotation bodies.
void BodySetAngularVelocity(Physics2D& world, BodyId body, float degPerSecond);
// Applies an impulse (N·s = kg·m/s) at the centre of mass: velocity changes by impulse / mass.
void BodyApplyLinearImpulse(Physics2D& world, BodyId body, Float2 impulse);
// Mass in kg from the enabled shapes' density × area (1 kg if that is 0); 0 unless dynamic.
float BodyGetMass(const Physics2D& world, BodyId body);

// Factor on world gravity (1 = normal, 0 = none).
float BodyGetGravityScale(const Physics2D& world, BodyId body);
// Sets the factor on world gravity.
void BodySetGravityScale(Physics2D& world, BodyId body, float scale);

// Whether the body takes part in motion, contacts, sensors and queries.
bool BodyIsSimulated(const Physics2D& world, BodyId body);
// Off ends its touching pairs (reported next Step) and freezes it in place; on resumes.
void BodySetSimulated(Physics2D& world, BodyId body, bool simulated);

// Whether rotation is locked.
bool BodyIsFixedRotation(const Physics2D& world, BodyId body);
// Locks rotation: stops its spin, and contacts can no longer turn it.
void BodySetFixedRotation(Physics2D& world, BodyId body, bool fixed);

// The owner's key given in BodyDef::userData.
std::uint64_t BodyGetUserData(const Physics2D& world, BodyId body);
// Replaces the owner's key.
void BodySetUserData(Physics2D& world, BodyId body, std::uint64_t userData);

// Handles of the body's live shapes, in creation order.
std::vector<ShapeId> BodyGetShapes(const Physics2D& world, BodyId body);

}  // namespace rt
