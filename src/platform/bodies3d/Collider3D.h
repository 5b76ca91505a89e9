#pragma once
// 3D colliders: shapes on the object's Rigidbody3D, or on a static body of their own (that
// follows the object) when it has none. The shape is made at the next physics step or ray
// cast after the collider is enabled, from its settings and the transform's scale then;
// disabling the collider (or its object) removes the shape. The object's layer is the
// shape's category bit.
#include "platform/bodies3d/Physics3DService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class GameObject;
class Rigidbody3D;

class Collider3D : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;  // local offset
  float friction = 0.5f;
  float bounciness = 0.0f;

  Rigidbody3D* attachedRigidbody() const;
  Shape3DId shape() const { return shape_; }
  // Makes the shape now if it is due and not made yet.
  void EnsureShape();
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  virtual Shape3DId MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) = 0;

 private:
  friend class Rigidbody3D;
  void CreateShape();
  void DropShape();
  Shape3DId shape_;
  std::uint64_t key_ = 0;
  Body3DLink ownBody_;
};

// What a component learns of a 3D collision, seen from its own object.
struct Collision3D {
  Collider3D* collider = nullptr;       // the other object's
  Collider3D* otherCollider = nullptr;  // this object's
  Rigidbody3D* rigidbody = nullptr;     // the other object's body, if any
  GameObject* gameObject = nullptr;     // the other object
  Vec3 relativeVelocity;  // this object's velocity relative to the other's at the point
  Vec3 point;
  Vec3 normal;  // unit, from the other collider towards this one
};

class BoxCollider3D : public Collider3D {
 public:
  Vec3 size{1, 1, 1};

 protected:
  Shape3DId MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) override;
};

class SphereCollider3D : public Collider3D {
 public:
  float radius = 0.5f;

 protected:
  Shape3DId MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) override;
};

// Along the object's y axis; height includes the caps.
class CapsuleCollider3D : public Collider3D {
 public:
  float radius = 0.5f;
  float height = 2.0f;

 protected:
  Shape3DId MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) override;
};

}  // namespace rt
