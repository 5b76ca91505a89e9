/*
 * Shows a given sprite on an image widget, found on the same object if none is set.
 */
#include "server/ads/AdsImage.h"

#include "platform/runtime/GameObject.h"

void AdsImage::Awake() {
  if (!targetImage) targetImage = gameObject().GetComponent<rt::Image>();
}

void AdsImage::Setup(const rt::Sprite& sprite) {
  if (!targetImage) targetImage = gameObject().GetComponent<rt::Image>();
  if (targetImage) targetImage->sprite = sprite;
}
