/*
 * Turns a frame count, a duration or a condition into repeated engine steps of one fixed length.
 */
#include "platform/runtime/HeadlessDriver.h"

#include <cmath>

namespace rt {

void HeadlessDriver::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Step(delta_);
}

void HeadlessDriver::RunFor(double seconds) {
  // Rounds up to whole frames. The small margin absorbs rounding error: a quotient of 60.0000005
  // gives 60 frames, not 61.
  auto frames = static_cast<long>(std::ceil(seconds / delta_ - 1e-6));
  for (long i = 0; i < frames; ++i) engine_.Step(delta_);
}

// The condition is also checked before the first frame, so it can succeed without stepping.
bool HeadlessDriver::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
  double end = engine_.time() + maxSeconds;
  while (!condition()) {
    if (engine_.time() >= end) return false;
    engine_.Step(delta_);
  }
  return true;
}

}  // namespace rt
