/*
 * Owns one physics body per component and keeps its settings in def_, so they outlast the body.
 * Setters such as SetVelocity write def_ as well as the live body, while a change of type or mass
 * goes through Remake, which destroys the body and builds another. EnsureBody creates the body on
 * demand and tracks link_ with the service, which then moves poses between body and transform.
 * Colliders on the same object have their shapes made again when the body appears, is remade or is
 * removed alone.
 */
#include "platform/bodies3d/Rigidbody3D.h"

#include "platform/bodies3d/Collider3D.h"
#include "platform/runtime/GameObject.h"

namespace rt {

Body3DId Rigidbody3D::EnsureBody() {
  auto& svc = Physics3DService::Get();
  auto& world = svc.world();
  if (Body3DIsValid(world, link_.body)) return link_.body;
  // The pose goes into a copy, so def_ holds settings without a stale position.
  Body3DDef d = def_;
  Vec3 p = transform().position();
  Quat q = transform().rotation();
  d.position = {p.x, p.y, p.z};
  d.rotation = {q.x, q.y, q.z, q.w};
  link_.transform = &transform();
  link_.body = CreateBody3D(world, d);
  // The body is created at this pose, so the next PushIfMoved finds nothing to send.
  link_.syncedPosition = p;
  link_.syncedRotation = q;
  svc.Track(link_);
  // Colliders made before this body sit on static bodies of their own.
  for (auto* c : gameObject().GetComponents<Collider3D>())
    if (!IsNull(c->shape_) && !IsNull(c->ownBody_.body)) c->Rebuild();
  return link_.body;
}

// Type changes remake the body with its colliders.
void Rigidbody3D::Remake() {
  auto* s = Physics3DService::Find();
  // With no body yet, def_ already holds the change and EnsureBody will use it.
  if (!s || IsNull(link_.body)) return;
  // Must be read while the old body exists; through def_ the new body starts with the same
  // velocity.
  Vec3 v = velocity();
  def_.linearVelocity = {v.x, v.y, v.z};
  s->Untrack(link_);
  DestroyBody3D(s->world(), link_.body);
  link_.body = {};
  if (!isActiveAndEnabled()) return;
  EnsureBody();
  for (auto* c : gameObject().GetComponents<Collider3D>()) {
    // These handles belonged to the destroyed body, so they are cleared before CreateShape makes
    // new ones.
    c->shape_ = {};
    if (c->isActiveAndEnabled()) c->CreateShape();
  }
}

void Rigidbody3D::SetKinematic(bool kinematic) {
  Body3DType t = kinematic ? Body3DType::Kinematic : Body3DType::Dynamic;
  if (def_.type == t) return;
  def_.type = t;
  Remake();
}

// Turning gravity on sets the scale to 1; an earlier scale such as 0.5 is not restored.
void Rigidbody3D::SetUseGravity(bool use) { SetGravityScale(use ? 1.0f : 0.0f); }

void Rigidbody3D::SetGravityScale(float scale) {
  def_.gravityScale = scale;
  if (auto* s = Physics3DService::Find()) Body3DSetGravityScale(s->world(), link_.body, def_.gravityScale);
}

Vec3 Rigidbody3D::velocity() const {
  auto* s = Physics3DService::Find();
  // Without a body the answer is the velocity the next one will start with.
  if (!s || IsNull(link_.body)) return {def_.linearVelocity.x, def_.linearVelocity.y, def_.linearVelocity.z};
  Float3 v = Body3DGetLinearVelocity(s->world(), link_.body);
  return {v.x, v.y, v.z};
}

void Rigidbody3D::SetVelocity(Vec3 v) {
  def_.linearVelocity = {v.x, v.y, v.z};
  if (auto* s = Physics3DService::Find()) Body3DSetLinearVelocity(s->world(), link_.body, {v.x, v.y, v.z});
}

Vec3 Rigidbody3D::angularVelocity() const {
  auto* s = Physics3DService::Find();
  if (!s || IsNull(link_.body)) return {};
  Float3 w = Body3DGetAngularVelocity(s->world(), link_.body);
  return {w.x, w.y, w.z};
}

void Rigidbody3D::SetAngularVelocity(Vec3 w) {
  if (auto* s = Physics3DService::Find()) Body3DSetAngularVelocity(s->world(), link_.body, {w.x, w.y, w.z});
}

void Rigidbody3D::SetMass(float kg) {
  // Zero and negative values both become 0, so SetMass(-3) after SetMass(0) changes nothing and
  // skips the remake.
  float m = kg > 0 ? kg : 0;
  if (def_.mass == m) return;
  def_.mass = m;
  Remake();
}

float Rigidbody3D::mass() const {
  auto* s = Physics3DService::Find();
  return s ? Body3DGetMass(s->world(), link_.body) : 0.0f;
}

void Rigidbody3D::AddImpulse(Vec3 impulse) {
  if (auto* s = Physics3DService::Find())
    Body3DApplyLinearImpulse(s->world(), link_.body, {impulse.x, impulse.y, impulse.z});
}

void Rigidbody3D::OnEnable() {
  EnsureBody();
  auto& world = Physics3DService::Get().world();
  // The body may be left from an earlier activation, so it is placed at the transform before it is
  // enabled and enters the world there.
  link_.PushNow(world);
  Body3DSetEnabled(world, link_.body, true);
}

void Rigidbody3D::OnDisable() {
  if (auto* s = Physics3DService::Find()) Body3DSetEnabled(s->world(), link_.body, false);
}

void Rigidbody3D::OnDestroy() {
  auto* s = Physics3DService::Find();
  if (!s) return;
  // The service holds a pointer to link_ and would use it at the next step, so it is removed
  // before the body goes.
  s->Untrack(link_);
  DestroyBody3D(s->world(), link_.body);
  link_.body = {};
  // When the whole object is going, its colliders need no new shapes. When just this component
  // goes, the enabled ones get theirs again.
  if (gameObject().IsDestroyRequested()) return;
  for (auto* c : gameObject().GetComponents<Collider3D>()) {
    c->shape_ = {};
    if (c->isActiveAndEnabled()) c->CreateShape();
  }
}

}  // namespace rt
