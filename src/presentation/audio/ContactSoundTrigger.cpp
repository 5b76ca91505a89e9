/*
 * Compares the other object's tag with targetTag and invokes the notification on a match; a
 * collision that carries no object is ignored.
 */
#include "presentation/audio/ContactSoundTrigger.h"

#include "platform/bodies/Collider2D.h"
#include "platform/runtime/GameObject.h"

void ContactSoundTrigger::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(targetTag)) onCollisionEvent.Invoke();
}
