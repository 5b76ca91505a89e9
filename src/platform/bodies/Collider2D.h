#pragma once
// Colliders: shapes on the object's Rigidbody2D, or on a static body of their own when the
// object has none. Enabling and disabling the component (or the object) switches the shape.
#include <vector>

#include "platform/bodies/Physics2DService.h"
#include "platform/physics2d/Physics2DShape.h"
#include "platform/runtime/Bounds.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class GameObject;
class Rigidbody2D;

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;  // restitution: 1 is an elastic bounce
};

class Collider2D : public Component {
 public:
  // Read when the shape is made (at the first physics step or bounds query after the first
  // enable); call Rebuild() after changing them later.
  bool isTrigger = false;
  // A one-way platform: blocks only what comes down onto its top (see ShapeDef::oneWay).
  bool oneWay = false;
  Vec2 offset;
  PhysicsMaterial2D sharedMaterial;

  // Remakes the shape from the current settings and the transform's scale.
  void Rebuild();
  // World bounds of the shape at the object's current placement.
  Bounds bounds();
  Rigidbody2D* attachedRigidbody() const;
  ShapeId shape() const { return shape_; }
  // Makes the shape now if it is due and not made yet.
  void EnsureShape();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Makes the geometry on `body` (in the body's frame, scaled by `scale`).
  virtual ShapeId MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) = 0;

 private:
  friend class Rigidbody2D;
  void CreateShape();
  void DropShape();
  ShapeId shape_;
  std::uint64_t key_ = 0;
  BodyLink ownBody_;  // used when the object has no Rigidbody2D
};

// What a component learns of a collision (OnCollisionEnter2D), seen from its own object.
struct Collision2D {
  Collider2D* collider = nullptr;       // the other object's collider
  Collider2D* otherCollider = nullptr;  // this object's collider
  Rigidbody2D* rigidbody = nullptr;     // the other object's body, if it has one
  GameObject* gameObject = nullptr;     // the other object
  // This object's velocity relative to the other's at the contact point, before the bounce.
  Vec2 relativeVelocity;
  Vec2 point;   // world position of the contact
  Vec2 normal;  // unit, pointing from the other collider towards this one
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};

 protected:
  ShapeId MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;

 protected:
  ShapeId MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) override;
};

// A closed chain of edges through the points (local space); it blocks from both sides.
class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  ShapeId MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) override;

 private:
  std::vector<Vec2> points_;
};

}  // namespace rt
