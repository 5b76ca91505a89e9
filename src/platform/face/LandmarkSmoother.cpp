/*
 * Filters each coordinate on its own, carrying its value, its speed and the last time from call to
 * call.
 */
#include "platform/face/LandmarkSmoother.h"

#include <cmath>

namespace rt {

namespace {
double Alpha(double cutoffHz, double dt) {
  const double tau = 1.0 / (2.0 * 3.14159265358979 * cutoffHz);
  // For 1 Hz and 1/30 s, tau is about 0.159 and the result about 0.17, the share of the gap closed
  // in one frame.
  return 1.0 / (1.0 + tau / dt);
}
}  // namespace

void LandmarkSmoother::Apply(std::array<float, 136>& points, double timestamp, double faceSize) {
  if (!primed_) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      value_[i] = points[i];
      speed_[i] = 0;
    }
    lastTime_ = timestamp;
    primed_ = true;
    return;
  }
  double dt = timestamp - lastTime_;
  // Frames without usable stamps (or repeated ones) count as one frame at 30 per second.
  if (!(dt > 1e-4) || dt > 1.0) dt = 1.0 / 30.0;
  lastTime_ = timestamp;
  const double size = faceSize > 1 ? faceSize : 1;
  const double aSpeed = Alpha(settings_.speedCutoffHz, dt);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double raw = points[i];
    const double v = (raw - value_[i]) / dt / size;
    speed_[i] += aSpeed * (v - speed_[i]);
    // On a face of 100 pixels, a steady 5 pixels per 1/30 s is a speed of 1.5, so the cut-off
    // becomes 1 + 20 * 1.5 = 31 Hz.
    const double cutoff = settings_.minCutoffHz + settings_.beta * std::fabs(speed_[i]);
    value_[i] += Alpha(cutoff, dt) * (raw - value_[i]);
    points[i] = float(value_[i]);
  }
}

}  // namespace rt
