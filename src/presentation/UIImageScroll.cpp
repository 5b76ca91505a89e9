/*
 * Adds speed times frame time to the texture rectangle's offset along one axis, so the pace does
 * not depend on the frame rate.
 */
#include "presentation/UIImageScroll.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void UIImageScroll::Awake() {
  if (!scrollingImage) scrollingImage = gameObject().GetComponent<rt::RawImage>();
}

void UIImageScroll::Update() {
  if (!scrollingImage) return;
  // At a speed of 0.5, a 0.02 s frame moves the rectangle by 0.01; a negative speed scrolls the
  // other way.
  float step = rt::Time::deltaTime() * scrollSpeed;
  if (direction == ScrollDirection::Horizontal)
    scrollingImage->uvRect.x += step;
  else
    scrollingImage->uvRect.y += step;
}
