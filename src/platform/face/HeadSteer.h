#pragma once
// Steering by the head: the nose tip's horizontal place in the camera picture, mirrored as a
// front camera's preview is (the player moves right, the place moves right), spread so that
// a comfortable head movement covers the whole range, and smoothed between camera frames.
#include <cstdint>

#include "platform/face/FaceTrackerService.h"

namespace rt {

class HeadSteer {
 public:
  struct Settings {
    // Head movement across this share of the picture's width sweeps the whole range.
    float span = 0.5f;
    // Time constant of the smoothing between camera frames, seconds.
    float smoothing = 0.06f;
  };

  HeadSteer() = default;
  explicit HeadSteer(Settings s) : settings_(s) {}

  // Takes the frame's snapshot; `dt` is the frame's time. Answers true when the snapshot
  // brought a new result of a found face.
  bool Update(const FaceSnapshot& snapshot, float dt);
  // Whether a face has been seen since the start; the place holds while the face is away.
  bool Has() const { return has_; }
  // 0 at the player's far left, 1 at the far right.
  float Place() const { return place_; }
  // The latest head place before smoothing.
  float Target() const { return target_; }

 private:
  Settings settings_;
  bool has_ = false;
  float place_ = 0.5f;
  float target_ = 0.5f;
  std::int64_t lastFrame_ = -1;
};

}  // namespace rt
