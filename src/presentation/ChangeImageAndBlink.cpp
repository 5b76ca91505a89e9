/*
 * Remembers the target's picture in Awake so that SetDefaultImage can undo StartChangeImage;
 * blinking runs separately, as an alpha tween that StopBlink ends.
 */
#include "presentation/ChangeImageAndBlink.h"

#include "platform/runtime/GameObject.h"

namespace {
constexpr float kPulseSeconds = 0.3f;
}

void ChangeImageAndBlink::Awake() {
  if (!targetImage) targetImage = gameObject().GetComponent<rt::Image>();
  // An image with no sprite yields an empty Sprite as its default.
  if (targetImage) defaultImage = targetImage->sprite.value_or(rt::Sprite{});
}

void ChangeImageAndBlink::StartChangeImage() {
  if (targetImage) targetImage->sprite = changeImage;
}

void ChangeImageAndBlink::StartBlink() {
  if (!targetImage) return;
  rt::Image* image = targetImage;
  blinkTween = rt::DoAlpha(rt::Ref<rt::Object>(image), [image] { return image->color.a; },
                           [image](float a) { image->color.a = a; }, 0.0f, kPulseSeconds);
  // The count of -1 repeats without end, and Yoyo runs every second pass backwards: one fade out
  // and back in takes 0.6 s.
  blinkTween->SetLoops(-1, rt::LoopType::Yoyo);
}

void ChangeImageAndBlink::SetDefaultImage() {
  if (targetImage) targetImage->sprite = defaultImage;
}

void ChangeImageAndBlink::StopBlink() {
  if (blinkTween && blinkTween->IsPlaying()) blinkTween->Kill(false);
  // Restores full alpha whatever point the pulse had reached, and also replaces any tint the image
  // had.
  if (targetImage) targetImage->color = rt::Color::White();
}
