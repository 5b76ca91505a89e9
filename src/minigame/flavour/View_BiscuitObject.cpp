/*
 * Readies a biscuit for repeated throws: enabling switches its collider on and applies the
 * impulse, a contact switches the collider off, and disabling clears its motion.
 */
#include "minigame/flavour/View_BiscuitObject.h"

#include "platform/bodies3d/Collider3D.h"
#include "platform/bodies3d/Rigidbody3D.h"
#include "platform/runtime/GameObject.h"

void View_BiscuitObject::Awake() {
  View_CollidedObject::Awake();
  if (!_rigidbody) _rigidbody = gameObject().GetComponent<rt::Rigidbody3D>();
  if (!_collider) _collider = gameObject().GetComponent<rt::Collider3D>();
}

void View_BiscuitObject::OnEnable() {
  if (_collider) _collider->SetEnabled(true);
  MoveForward();
}

void View_BiscuitObject::OnDisable() {
  if (!_rigidbody) return;
  // Speed left from this flight would otherwise add to the next throw.
  _rigidbody->SetVelocity({});
  _rigidbody->SetAngularVelocity({});
}

void View_BiscuitObject::MoveForward() {
  // The product is (0, 150, 300), before division by the mass.
  if (_rigidbody) _rigidbody->AddImpulse(kThrowDirection * kThrowStrength);
}

void View_BiscuitObject::onObjectCollided(const rt::Collision3D&) {
  if (_collider) _collider->SetEnabled(false);
}
