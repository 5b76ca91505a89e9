/*
 * Gives each collider a shape in the 2D world, either on the object's Rigidbody2D or on a static
 * body the collider owns. OnEnable queues a missing shape with the service, which calls
 * EnsureShape later; bounds() may force it earlier. CreateShape picks the body and fills the
 * common settings, and the subclass's MakeShape adds the scaled geometry. Disabling switches the
 * shape off but keeps it, while Rebuild throws it away and makes a new one if the component is
 * active.
 */
#include "platform/bodies/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/bodies/Rigidbody2D.h"
#include "platform/physics2d/Physics2DBody.h"
#include "platform/runtime/GameObject.h"

namespace rt {

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody2D>(); }

void Collider2D::CreateShape() {
  auto& svc = Physics2DService::Get();
  auto& world = svc.world();
  if (key_ == 0) key_ = svc.Register(*this);
  BodyId body;
  if (auto* rb = attachedRigidbody()) {
    // A body of its own is left over from a time without a Rigidbody2D. Clearing it before
    // EnsureBody also keeps this collider out of the loop there, which rebuilds colliders that
    // still own a body.
    if (!IsNull(ownBody_.body)) {
      svc.Untrack(ownBody_);
      DestroyBody(world, ownBody_.body);
      ownBody_.body = {};
    }
    body = rb->EnsureBody();
  } else {
    if (!BodyIsValid(world, ownBody_.body)) {
      BodyDef d;
      d.type = BodyType::Static;
      ownBody_.transform = &transform();
      ownBody_.body = CreateBody(world, d);
      svc.Track(ownBody_);
    }
    ownBody_.PushNow(world);
    body = ownBody_.body;
  }
  ShapeDef def;
  def.friction = sharedMaterial.friction;
  def.restitution = sharedMaterial.bounciness;
  def.isSensor = isTrigger;
  def.oneWay = oneWay;
  def.userData = key_;
  shape_ = MakeShape(world, body, def, transform().lossyScale());
}

void Collider2D::DropShape() {
  if (auto* s = Physics2DService::Find()) DestroyShape(s->world(), shape_);
  shape_ = {};
}

void Collider2D::Rebuild() {
  DropShape();
  if (isActiveAndEnabled()) CreateShape();
}

void Collider2D::EnsureShape() {
  if (!isActiveAndEnabled()) return;
  if (auto* s = Physics2DService::Find(); s && ShapeIsValid(s->world(), shape_)) return;
  CreateShape();
}

void Collider2D::OnEnable() {
  auto& svc = Physics2DService::Get();
  auto& world = svc.world();
  if (!ShapeIsValid(world, shape_)) {
    svc.QueueShape(*this);
    return;
  }
  // The transform may have moved while the collider was off, so the body catches up before the
  // shape takes part again.
  if (!IsNull(ownBody_.body)) ownBody_.PushIfMoved(world);
  ShapeSetEnabled(world, shape_, true);
}

void Collider2D::OnDisable() {
  if (auto* s = Physics2DService::Find()) ShapeSetEnabled(s->world(), shape_, false);
}

void Collider2D::OnDestroy() {
  auto* s = Physics2DService::Find();
  if (!s) return;
  DropShape();
  if (!IsNull(ownBody_.body)) {
    s->Untrack(ownBody_);
    DestroyBody(s->world(), ownBody_.body);
    ownBody_.body = {};
  }
  if (key_) s->Unregister(key_);
  key_ = 0;
}

Bounds Collider2D::bounds() {
  auto* s = Physics2DService::Find();
  Vec3 here = transform().position();
  EnsureShape();
  if (!s) s = Physics2DService::Find();
  // An inactive collider without a shape ends here, with an empty box at the object's position.
  if (!s || !ShapeIsValid(s->world(), shape_)) return Bounds(here, {});
  // The body may not have caught up with a move made by code since the last step.
  if (!IsNull(ownBody_.body))
    ownBody_.PushIfMoved(s->world());
  else if (auto* rb = attachedRigidbody())
    rb->link_.PushIfMoved(s->world());
  Aabb2D box = ShapeGetAabb(s->world(), shape_);
  Vec3 center{(box.lower.x + box.upper.x) * 0.5f, (box.lower.y + box.upper.y) * 0.5f, here.z};
  return Bounds(center, {box.Width(), box.Height(), 0});
}

ShapeId BoxCollider2D::MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) {
  BoxGeometry g;
  // A mirrored scale must not give negative extents: size 2 at scale -3 becomes |-6| * 0.5 = 3.
  // The offset below keeps its sign, so the box moves to the mirrored side.
  g.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
  g.offset = {offset.x * scale.x, offset.y * scale.y};
  return CreateBoxShape(world, body, def, g);
}

ShapeId CircleCollider2D::MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) {
  CircleGeometry g;
  // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (2, -3) gives
  // 1.5.
  g.radius = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  g.offset = {offset.x * scale.x, offset.y * scale.y};
  return CreateCircleShape(world, body, def, g);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  // A disabled collider that still holds a shape goes through Rebuild too: the old shape is
  // dropped, and the next OnEnable queues one with the new points instead of switching the old one
  // on.
  if (isActiveAndEnabled() || !IsNull(shape())) Rebuild();
}

ShapeId EdgeCollider2D::MakeShape(Physics2D& world, BodyId body, const ShapeDef& def, Vec3 scale) {
  std::vector<Float2> pts;
  pts.reserve(points_.size());
  for (auto p : points_) pts.push_back({(p.x + offset.x) * scale.x, (p.y + offset.y) * scale.y});
  return CreateEdgeLoopShape(world, body, def, EdgeLoopGeometry{pts});
}

}  // namespace rt
