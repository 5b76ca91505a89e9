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

BodyId CreateBody(Physics2D& world, const BodyDef& def);
void DestroyBody(Physics2D& world, BodyId body);  // with all its shapes; stale handle: no-op
bool BodyIsValid(const Physics2D& world, BodyId body);

BodyType BodyGetType(const Physics2D& world, BodyId body);
void BodySetType(Physics2D& world, BodyId body, BodyType type);  // ends its touching pairs

Float2 BodyGetPosition(const Physics2D& world, BodyId body);  // origin, metres
float BodyGetAngle(const Physics2D& world, BodyId body);      // degrees, not wrapped
// Teleport: metres, degrees. Velocities are kept; touching pairs are re-evaluated next Step.
void BodySetTransform(Physics2D& world, BodyId body, Float2 position, float angleDegrees);

Float2 BodyGetLinearVelocity(const Physics2D& world, BodyId body);              // m/s
void BodySetLinearVelocity(Physics2D& world, BodyId body, Float2 velocity);     // m/s
float BodyGetAngularVelocity(const Physics2D& world, BodyId body);              // deg/s
void BodySetAngularVelocity(Physics2D& world, BodyId body, float degPerSecond); // deg/s; ignored if fixed rotation
void BodyApplyLinearImpulse(Physics2D& world, BodyId body, Float2 impulse);     // N·s, at the centre of mass
float BodyGetMass(const Physics2D& world, BodyId body);                         // kg; 0 unless dynamic

float BodyGetGravityScale(const Physics2D& world, BodyId body);
void BodySetGravityScale(Physics2D& world, BodyId body, float scale);  // multiplies world gravity

bool BodyIsSimulated(const Physics2D& world, BodyId body);
void BodySetSimulated(Physics2D& world, BodyId body, bool simulated);  // off ends its touching pairs

bool BodyIsFixedRotation(const Physics2D& world, BodyId body);
void BodySetFixedRotation(Physics2D& world, BodyId body, bool fixed);  // fixed: stops its spin, contacts cannot turn it

std::uint64_t BodyGetUserData(const Physics2D& world, BodyId body);
void BodySetUserData(Physics2D& world, BodyId body, std::uint64_t userData);

std::vector<ShapeId> BodyGetShapes(const Physics2D& world, BodyId body);  // in creation order

}  // namespace rt
