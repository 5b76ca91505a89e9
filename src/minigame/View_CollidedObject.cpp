/*
 * Funnels trigger and collision contacts into two overloads of onObjectCollided that derived
 * classes can override, and offers Despawn as a named operation that returns the object to the
 * pool.
 */
#include "minigame/View_CollidedObject.h"

#include "platform/runtime/Engine.h"

void View_CollidedObject::Awake() {
  OfferOperation("Despawn", [this] { Despawn(); });
}

void View_CollidedObject::OnTriggerEnter3D(rt::Collider3D&) { onObjectCollided(); }
void View_CollidedObject::OnCollisionEnter3D(const rt::Collision3D& other) { onObjectCollided(other); }
void View_CollidedObject::onObjectCollided(const rt::Collision3D&) {}
void View_CollidedObject::onObjectCollided() {}
void View_CollidedObject::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }
