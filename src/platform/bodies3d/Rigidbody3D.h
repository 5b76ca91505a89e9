#pragma once
// A 3D rigid body on the object's transform. Settings made before the body exists are kept
// and applied when it is made (on first activation). Deactivating the object takes the body
// out of the world; activating it again places it at the transform.
#include "platform/bodies3d/Physics3DService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Rigidbody3D : public Component {
 public:
  // Kinematic bodies move only where code puts them and push dynamic ones.
  bool isKinematic() const { return def_.type == Body3DType::Kinematic; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return def_.gravityScale != 0; }
  void SetUseGravity(bool use);
  float gravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float scale);  // the world's gravity times this
  Vec3 velocity() const;  // units/s
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // rad/s
  void SetAngularVelocity(Vec3 radPerSecond);
  float mass() const;
  // A mass of its own (kg), kept whatever colliders it has; 0 or less: from the colliders.
  void SetMass(float kg);
  void AddImpulse(Vec3 impulse);  // N·s at the centre of mass

  Body3DId body() const { return link_.body; }
  Body3DId EnsureBody();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Remake();
  Body3DDef def_ = MakeBody3DDef(Body3DType::Dynamic);
  Body3DLink link_;
};

}  // namespace rt
