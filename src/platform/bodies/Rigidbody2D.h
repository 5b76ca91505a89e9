#pragma once
// A 2D rigid body on the object's transform. Settings made before the body exists are kept
// and applied when it is made (on first activation). Deactivating the object takes the body
// out of the simulation; activating it again places it at the transform.
#include "platform/bodies/Physics2DService.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  // A non-simulated body keeps its state but takes no part in motion or contacts.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);
  Vec2 velocity() const;  // units/s
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // deg/s
  void SetAngularVelocity(float degPerSecond);
  float gravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float scale);
  bool freezeRotation() const { return def_.fixedRotation; }
  void SetFreezeRotation(bool freeze);
  Vec2 position() const;  // body origin, world units
  float mass() const;     // 0 unless dynamic
  void AddImpulse(Vec2 impulse);

  BodyId body() const { return link_.body; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Collider2D;
  BodyId EnsureBody();
  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  BodyDef def_;
  BodyLink link_;
};

}  // namespace rt
