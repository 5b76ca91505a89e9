#include "minigame/animals/Baloon.h"

#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace {
constexpr float kDestroyDelay = 0.15f;  // lets the pop or the last frame show
}

void Baloon::Awake() {
  if (!baloonImage) baloonImage = &transform();
}

void Baloon::OnEnable() {
  isFilling.SetValue(false);
  currentFillValue = 0.1f;
  float s = rt::Engine::Get().random().Range(minStartSize, maxStartSize);
  baloonImage->SetLocalScale({s, s, s});
  currentFillValue = s;
}

void Baloon::Start() {
  // Inflating: a per-frame step for every value of isFilling, running while it holds. The
  // step of an earlier value is released first, so a quick leave-and-return inflates once.
  isFilling
      .Subscribe([this](bool) {
        inflating_.Dispose();
        inflating_ = rx::EveryUpdate()
                         .TakeWhile([this](std::uint64_t) { return isFilling.Value(); })
                         .Subscribe([this](std::uint64_t) { Fill(kFillPerFrame); });
      })
      .AddTo(*this);
  BindRelease([this] { inflating_.Dispose(); }, false);
  // Shrinking, for as long as the picture has any size.
  rx::EveryUpdate()
      .TakeWhile([this](std::uint64_t) { return baloonImage->localScale().x > 0; })
      .Subscribe([this](std::uint64_t) { Fill(-kShrinkPerFrame); })
      .AddTo(*this);
}

void Baloon::OnDisable() {
  isFilling.SetValue(false);
  onBaloonPopSuccess.RemoveAllListeners();
}

void Baloon::OnTriggerEnter2D(rt::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  onBaloonStartFillEvent.Invoke();
  isFilling.SetValue(true);
}

void Baloon::OnTriggerExit2D(rt::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  onBaloonFinishFillEvent.Invoke();
  isFilling.SetValue(false);
}

void Baloon::Fill(float d) {
  if (isFull) return;
  currentFillValue += d;
  baloonImage->SetLocalScale({currentFillValue, currentFillValue, currentFillValue});
  if (currentFillValue >= 1) {
    isFull = true;
    isFilling.SetValue(false);
    if (ballonAnimator) ballonAnimator->Play("BaloonPop");
    End(true);
  } else if (currentFillValue <= 0) {
    End(false);
  }
}

void Baloon::End(bool success) {
  // A lost balloon that is touched in its last moments must not be lost twice.
  if (ended_) return;
  ended_ = true;
  onBaloonFinishFillEvent.Invoke();
  if (success)
    onBaloonPopSuccess.Invoke();
  else
    onBaloonPopFailed.Invoke();
  Destroy(gameObject(), kDestroyDelay);
}
