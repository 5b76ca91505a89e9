/*
 * Spreads the blinks over time in a coroutine, so StartBlink's caller does not wait for them.
 */
#include "presentation/BlinkingEffect.h"

namespace {
constexpr float kHalfBlinkSeconds = 0.1f;
}

void BlinkingEffect::StartBlink(int count) { StartCoroutine(Blink(count)); }

rt::Routine BlinkingEffect::Blink(int count) {
  OnBlinkingStart.Invoke();
  // With a count of zero or less the loop is skipped and start is followed directly by complete.
  for (int i = 0; i < count; ++i) {
    OnBlinkingOn.Invoke();
    co_await rt::WaitSeconds(kHalfBlinkSeconds);
    OnBlinkingOff.Invoke();
    co_await rt::WaitSeconds(kHalfBlinkSeconds);
  }
  OnBlinkingComplete.Invoke();
}
