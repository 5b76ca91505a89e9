/*
 * Awake fills in unset references and turns the screen's left and right edges into world x limits;
 * LateUpdate then holds the sprite between them, inset by half its width. The limits are cached,
 * so SetScreenClamp has to be called again after the camera moves or the screen width changes.
 */
#include "presentation/SpriteScreenClamper.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/SpriteRenderer.h"

void SpriteScreenClamper::Awake() {
  if (!clampCamera) clampCamera = rt::Camera::main();
  if (!targetSprite) targetSprite = gameObject().GetComponent<rt::SpriteRenderer>();
  // Without a sprite the half size is 0, so the object's own position is held to the edges.
  spriteHalfSize = targetSprite ? targetSprite->bounds().extents.x : 0.0f;
  thisTransform = &transform();
  SetScreenClamp();
}

void SpriteScreenClamper::SetScreenClamp() {
  if (!clampCamera) return;  // nothing to clamp to: the sprite moves freely
  float depth = clampCamera->nearClipPlane;
  minX = clampCamera->ScreenToWorldPoint({0, 0, depth}).x;
  maxX = clampCamera->ScreenToWorldPoint({float(clampCamera->pixelWidth), 0, depth}).x;
}

void SpriteScreenClamper::LateUpdate() {
  if (!clampCamera) return;
  float x = thisTransform->position().x;
  // With limits of -5 and 5 and a half size of 1, x stays between -4 and 4.
  float lo = minX + spriteHalfSize, hi = maxX - spriteHalfSize;
  x = x < lo ? lo : (x > hi ? hi : x);
  thisTransform->SetPosition({x, thisTransform->localPosition().y, 0});
}
