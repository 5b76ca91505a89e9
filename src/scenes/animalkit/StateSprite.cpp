/*
 * Each late update copies the picture mapped to the animator's current state onto the sprite
 * renderer.
 */
#include "scenes/animalkit/StateSprite.h"

#include "platform/animation/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/SpriteRenderer.h"

namespace scenes {

void StateSprite::Awake() {
  if (!animator) animator = gameObject().GetComponent<rt::Animator>();
  if (!target) target = gameObject().GetComponent<rt::SpriteRenderer>();
}

void StateSprite::LateUpdate() {
  if (!animator || !target || !animator->HasCurrentState()) return;
  auto it = pictures.find(animator->GetCurrentAnimatorStateInfo().name);
  if (it == pictures.end()) return;
  // A named picture turns the renderer back on, whereas an unmapped state leaves it hidden.
  target->SetEnabled(!it->second.empty());
  if (!it->second.empty()) target->sprite = it->second;
}

}  // namespace scenes
