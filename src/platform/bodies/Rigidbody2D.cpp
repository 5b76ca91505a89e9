/*
 * Wraps a body of the 2D world as a component whose settings can be made before the body exists.
 * The setters store their value in the component and also pass it to the world when there is one;
 * EnsureBody later builds the body from the stored values. Either OnEnable or a collider making
 * its shape can be first to call EnsureBody, and it returns the existing body from then on.
 * Disabling takes the body out of the simulation without destroying it.
 */
#include "platform/bodies/Rigidbody2D.h"

#include "platform/bodies/Collider2D.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {
BodyType ToBodyType(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return BodyType::Dynamic;
    case RigidbodyType2D::Kinematic: return BodyType::Kinematic;
    case RigidbodyType2D::Static: return BodyType::Static;
  }
  // Reached just for a value outside the three enumerators.
  return BodyType::Dynamic;
}
}  // namespace

BodyId Rigidbody2D::EnsureBody() {
  auto& svc = Physics2DService::Get();
  auto& world = svc.world();
  if (BodyIsValid(world, link_.body)) return link_.body;
  BodyDef d = def_;
  d.type = ToBodyType(type_);
  Vec3 p = transform().position();
  float a = transform().rotation().EulerAngles().z;
  d.position = {p.x, p.y};
  d.angle = a;
  // A collider can ask for the body while this component is disabled; the body then stays out of
  // the simulation until OnEnable.
  d.simulated = simulated_ && isActiveAndEnabled();
  link_.transform = &transform();
  // Must be set before the collider loop below: Rebuild comes back into EnsureBody through
  // CreateShape and has to find a valid body there, or it would create another.
  link_.body = CreateBody(world, d);
  link_.syncedPosition = p;
  link_.syncedAngle = a;
  link_.bodyAngle = BodyGetAngle(world, link_.body);
  svc.Track(link_);
  // Colliders that were made before this body sit on static bodies of their own.
  for (auto* c : gameObject().GetComponents<Collider2D>())
    if (!IsNull(c->shape_) && !IsNull(c->ownBody_.body)) c->Rebuild();
  return link_.body;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (auto* s = Physics2DService::Find()) BodySetType(s->world(), link_.body, ToBodyType(type));
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  // While inactive just the wish is stored, since the body has to stay out of the simulation;
  // OnEnable applies it.
  if (auto* s = Physics2DService::Find())
    if (isActiveAndEnabled()) BodySetSimulated(s->world(), link_.body, simulated);
}

Vec2 Rigidbody2D::velocity() const {
  auto* s = Physics2DService::Find();
  // Before the body exists this answers with the value that EnsureBody will start it with.
  if (!s || IsNull(link_.body)) return {def_.linearVelocity.x, def_.linearVelocity.y};
  Float2 v = BodyGetLinearVelocity(s->world(), link_.body);
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  def_.linearVelocity = {v.x, v.y};
  if (auto* s = Physics2DService::Find()) BodySetLinearVelocity(s->world(), link_.body, {v.x, v.y});
}

float Rigidbody2D::angularVelocity() const {
  auto* s = Physics2DService::Find();
  if (!s || IsNull(link_.body)) return def_.angularVelocity;
  return BodyGetAngularVelocity(s->world(), link_.body);
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
  def_.angularVelocity = degPerSecond;
  if (auto* s = Physics2DService::Find()) BodySetAngularVelocity(s->world(), link_.body, degPerSecond);
}

void Rigidbody2D::SetGravityScale(float scale) {
  def_.gravityScale = scale;
  if (auto* s = Physics2DService::Find()) BodySetGravityScale(s->world(), link_.body, scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  def_.fixedRotation = freeze;
  if (auto* s = Physics2DService::Find()) BodySetFixedRotation(s->world(), link_.body, freeze);
}

Vec2 Rigidbody2D::position() const {
  auto* s = Physics2DService::Find();
  if (!s || IsNull(link_.body)) {
    Vec3 p = transform().position();
    return {p.x, p.y};
  }
  Float2 p = BodyGetPosition(s->world(), link_.body);
  return {p.x, p.y};
}

float Rigidbody2D::mass() const {
  auto* s = Physics2DService::Find();
  return s ? BodyGetMass(s->world(), link_.body) : 0.0f;
}

// Unlike a velocity, an impulse is not stored for later: without a service it is dropped.
void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (auto* s = Physics2DService::Find()) BodyApplyLinearImpulse(s->world(), link_.body, {impulse.x, impulse.y});
}

void Rigidbody2D::OnEnable() {
  EnsureBody();
  auto& world = Physics2DService::Get().world();
  // The transform may have moved while the body was disabled, so the body is placed first and
  // joins the simulation afterwards.
  link_.PushNow(world);
  BodySetSimulated(world, link_.body, simulated_);
}

void Rigidbody2D::OnDisable() {
  if (auto* s = Physics2DService::Find()) BodySetSimulated(s->world(), link_.body, false);
}

void Rigidbody2D::OnDestroy() {
  auto* s = Physics2DService::Find();
  if (!s) return;
  s->Untrack(link_);
  DestroyBody(s->world(), link_.body);  // with the colliders' shapes on it
  link_.body = {};
  // When the whole object is going, its colliders need no new shapes.
  if (gameObject().IsDestroyRequested()) return;
  for (auto* c : gameObject().GetComponents<Collider2D>()) {
    // The shapes went with the body, so the old ids are cleared. An active collider gets a new
    // shape at once, an inactive one is queued by its next OnEnable.
    c->shape_ = {};
    if (c->isActiveAndEnabled()) c->CreateShape();
  }
}

}  // namespace rt
