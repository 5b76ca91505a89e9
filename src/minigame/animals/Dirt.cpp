/*
 * Washes the dirt through a per-frame stream that runs while isBeingCleaned holds. The triggers
 * set that flag, the subscription made in Start opens a stream when it changes, and Clean counts
 * up, fades the picture and finally reports and destroys the object.
 */
#include "minigame/animals/Dirt.h"

#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/SpriteRenderer.h"

namespace {
constexpr float kCleanPerFrame = 0.025f;
constexpr float kLeaveAfter = 0.5f;  // seconds after it is clean
}  // namespace

void Dirt::AddCleanedListener(std::function<void()> callback) {
  if (callback) onDirtCleaned.AddListener(std::move(callback));
}

void Dirt::OnEnable() { onDirtAwaked.Invoke(); }

void Dirt::Start() {
  isBeingCleaned
      .Subscribe([this](bool) {
        // A change to false also opens a stream, but TakeWhile ends it without washing if the flag
        // is still false on the next frame.
        rx::EveryUpdate()
            .TakeWhile([this](std::uint64_t) { return isBeingCleaned.Value() && canBeCleaned; })
            .Subscribe([this](std::uint64_t) { Clean(); })
            .AddTo(*this);
      })
      .AddTo(*this);
}

void Dirt::Clean() {
  if (!canBeCleaned) return;
  // Streams started by quick on-off-on changes may overlap for a frame: wash once a frame.
  const std::uint64_t frame = rt::Time::frameCount();
  if (frame == lastCleanFrame_) return;
  lastCleanFrame_ = frame;
  currentCleanValue += kCleanPerFrame;
  if (_dirtImage) _dirtImage->color.a = 1 - currentCleanValue;
  // Steps of 0.025 reach 1 after about 40 washed frames.
  if (currentCleanValue >= 1) {
    // Clearing this ends the streams and blocks Clean, so the report is made once.
    canBeCleaned = false;
    onDirtCleaned.Invoke();
    Destroy(gameObject(), kLeaveAfter);
  }
}

void Dirt::OnTriggerEnter2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) isBeingCleaned.SetValue(true);
}

void Dirt::OnTriggerExit2D(rt::Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) isBeingCleaned.SetValue(false);
}
