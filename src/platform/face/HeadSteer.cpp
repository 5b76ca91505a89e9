/*
 * Turns the nose tip's x from each new camera result into a mirrored target between 0 and 1, and
 * eases the place towards the latest target on every call.
 */
#include "platform/face/HeadSteer.h"

#include <algorithm>
#include <cmath>

#include "platform/face/FaceLandmarks.h"

namespace rt {

bool HeadSteer::Update(const FaceSnapshot& snapshot, float dt) {
  bool fresh = false;
  if (snapshot.found && snapshot.frameWidth > 0 && snapshot.frameIndex != lastFrame_) {
    lastFrame_ = snapshot.frameIndex;
    const float nose = snapshot.result.points30[2 * kFace30NoseTip];
    const float mirrored = 1.0f - nose / float(snapshot.frameWidth);
    // With span 0.5, a mirrored x of 0.6 gives 0.5 + 0.1 / 0.5 = 0.7.
    target_ = std::clamp(0.5f + (mirrored - 0.5f) / settings_.span, 0.0f, 1.0f);
    if (!has_) place_ = target_;
    has_ = true;
    fresh = true;
  }
  if (has_) {
    const float a = settings_.smoothing > 0 ? 1.0f - std::exp(-std::max(dt, 0.0f) / settings_.smoothing) : 1.0f;
    place_ += a * (target_ - place_);
  }
  return fresh;
}

}  // namespace rt
