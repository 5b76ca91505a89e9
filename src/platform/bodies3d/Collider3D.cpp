/*
 * Gives each 3D collider a shape on the object's active Rigidbody3D or, failing that, on a body
 * the collider owns. OnEnable queues the collider, and EnsureShape makes the shape if the
 * component is still active and has none. Unlike the 2D colliders, disabling destroys the shape
 * and the owned body, so every enable starts from the current settings and scale.
 */
#include "platform/bodies3d/Collider3D.h"

#include <algorithm>
#include <cmath>

#include "platform/bodies3d/Rigidbody3D.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Float3 F(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

Rigidbody3D* Collider3D::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody3D>(); }

void Collider3D::CreateShape() {
  auto& svc = Physics3DService::Get();
  auto& world = svc.world();
  if (key_ == 0) key_ = svc.Register(*this);
  Body3DId body;
  // A disabled Rigidbody3D does not count: the collider then stands on its own body.
  if (auto* rb = attachedRigidbody(); rb && rb->isActiveAndEnabled()) {
    if (!IsNull(ownBody_.body)) {
      svc.Untrack(ownBody_);
      DestroyBody3D(world, ownBody_.body);
      ownBody_.body = {};
    }
    body = rb->EnsureBody();
  } else {
    if (!Body3DIsValid(world, ownBody_.body)) {
      ownBody_.transform = &transform();
      ownBody_.body = CreateBody3D(world, Body3DDef{});
      svc.Track(ownBody_);
    }
    ownBody_.PushNow(world);
    body = ownBody_.body;
  }
  Shape3DDef def;
  def.friction = friction;
  def.restitution = bounciness;
  def.isSensor = isTrigger;
  def.userData = key_;
  // The clamp keeps the shift within 32 bits: layer 3 gives the bit 1 << 3 = 8, and layer 40 is
  // treated as 31.
  int layer = std::clamp(gameObject().layer, 0, 31);
  def.filter.categoryBits = 1u << layer;
  shape_ = MakeShape(world, body, def, transform().lossyScale());
}

// The key is left alone, so a Rebuild or a disable and enable keeps the same registration;
// OnDestroy gives it up.
void Collider3D::DropShape() {
  auto* s = Physics3DService::Find();
  if (!s) return;
  DestroyShape3D(s->world(), shape_);
  shape_ = {};
  if (!IsNull(ownBody_.body)) {
    s->Untrack(ownBody_);
    DestroyBody3D(s->world(), ownBody_.body);
    ownBody_.body = {};
  }
}

void Collider3D::Rebuild() {
  DropShape();
  if (isActiveAndEnabled()) CreateShape();
}

void Collider3D::EnsureShape() {
  if (!isActiveAndEnabled()) return;
  if (auto* s = Physics3DService::Find(); s && Shape3DIsValid(s->world(), shape_)) return;
  CreateShape();
}

void Collider3D::OnEnable() { Physics3DService::Get().QueueShape(*this); }

void Collider3D::OnDisable() { DropShape(); }

void Collider3D::OnDestroy() {
  DropShape();
  if (auto* s = Physics3DService::Find(); s && key_) s->Unregister(key_);
  key_ = 0;
}

Shape3DId BoxCollider3D::MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) {
  Box3DGeometry g;
  // Extents are made positive for mirrored scales: size 2 at scale -3 gives a half extent of 3,
  // while the offset keeps its sign.
  g.halfExtents = F(Abs(size.Scale(scale)) * 0.5f);
  g.offset = F(center.Scale(scale));
  return CreateBox3DShape(world, body, def, g);
}

Shape3DId SphereCollider3D::MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) {
  Vec3 s = Abs(scale);
  Sphere3DGeometry g;
  // A sphere stays round by taking the largest axis: radius 0.5 at scale (1, -4, 2) gives 2.
  g.radius = radius * std::max({s.x, s.y, s.z});
  g.offset = F(center.Scale(scale));
  return CreateSphere3DShape(world, body, def, g);
}

Shape3DId CapsuleCollider3D::MakeShape(Physics3D& world, Body3DId body, const Shape3DDef& def, Vec3 scale) {
  Vec3 s = Abs(scale);
  Capsule3DGeometry g;
  // The capsule stands along y, so x and z affect the radius and y the height: radius 0.5 and
  // height 2 at scale (2, 3, 1) become 1 and 6.
  g.radius = radius * std::max(s.x, s.z);
  g.height = height * s.y;
  g.offset = F(center.Scale(scale));
  return CreateCapsule3DShape(world, body, def, g);
}

}  // namespace rt
