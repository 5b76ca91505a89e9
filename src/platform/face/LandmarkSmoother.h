#pragma once
// Removes landmark jitter without visible lag: a one-euro filter on each coordinate (a
// low-pass filter whose cut-off rises with the point's speed), in units of the face's size
// so that near and far faces are smoothed alike.
#include <array>
#include <cstddef>

namespace rt {

class LandmarkSmoother {
 public:
  struct Settings {
    double minCutoffHz = 1.0;  // cut-off of a still point
    double beta = 20.0;        // added cut-off per (face size per second) of speed
    double speedCutoffHz = 1.0;
  };

  LandmarkSmoother() = default;
  explicit LandmarkSmoother(Settings s) : settings_(s) {}

  // Smooths the points in place. `faceSize` (pixels, e.g. the distance between the eyes)
  // scales speeds; `timestamp` is in seconds. The first call after Reset passes points through.
  void Apply(std::array<float, 136>& points, double timestamp, double faceSize);
  void Reset() { primed_ = false; }

 private:
  Settings settings_;
  bool primed_ = false;
  double lastTime_ = 0;
  std::array<double, 136> value_{};
  std::array<double, 136> speed_{};
};

}  // namespace rt
