/*
 * Turns pointer notifications into changes of this sticker's local transform. Awake finds the
 * pointer source, OnEnable attaches the handlers and OnDisable detaches them by the stored ids.
 */
#include "ar/photo/StickerGestures.h"

#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/PointerEvents.h"

void StickerGestures::Awake() { pointer_ = gameObject().GetComponent<rt::PointerEvents>(); }

void StickerGestures::OnEnable() {
  if (auto* p = pointer_.get()) {
    drag_ = p->onDrag.AddListener([this](rt::Vec2 by) { Move(by); });
    scroll_ = p->onScroll.AddListener([this](float n) { Scale(n); });
    turn_ = p->onTurn.AddListener([this](float n) { Turn(n); });
  }
}

void StickerGestures::OnDisable() {
  if (auto* p = pointer_.get()) {
    p->onDrag.RemoveListener(drag_);
    p->onScroll.RemoveListener(scroll_);
    p->onTurn.RemoveListener(turn_);
  }
}

void StickerGestures::Move(rt::Vec2 by) {
  // Screen pixels into the parent's units, so the sticker stays under the finger.
  float k = 1;
  // Starts at the parent because localPosition is in the parent's units: ancestor x scales of 2
  // and 0.75 give k = 1.5, so a 30-pixel drag moves 20 units. Only x is read, which takes the
  // ancestors to be scaled evenly.
  for (rt::Transform* t = transform().parent(); t; t = t->parent()) k *= t->localScale().x;
  if (k == 0) return;
  rt::Vec3 p = transform().localPosition();
  transform().SetLocalPosition({p.x + by.x / k, p.y + by.y / k, p.z});
}

void StickerGestures::Scale(float notches) {
  rt::Vec3 s = transform().localScale();
  // Notches compound: from size 1, two give 1.21; from 2.9, one gives 3.19, which is held at 3.
  float next = rt::Clamp(s.x * std::pow(scaleStep, notches), minScale, maxScale);
  transform().SetLocalScale({next, next, s.z});
}

void StickerGestures::Turn(float notches) {
  rt::Vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y, e.z + notches * turnStep});
}
