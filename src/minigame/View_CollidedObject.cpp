#include "minigame/View_CollidedObject.h"

#include "platform/runtime/Engine.h"

void View_CollidedObject::Awake() {
  OfferOperation("Despawn", [this] { Despawn(); });
}

void View_CollidedObject::OnTriggerEnter(rt::Collider&) { onObjectCollided(); }
void View_CollidedObject::OnCollisionEnter(const rt::Collision& other) { onObjectCollided(other); }
void View_CollidedObject::onObjectCollided(const rt::Collision&) {}
void View_CollidedObject::onObjectCollided() {}
void View_CollidedObject::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }
