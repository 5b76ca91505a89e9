#pragma once
// The face tracker's per-frame work, on the calling thread: find a face, follow it from
// frame to frame, place its landmarks and its head pose. The service (FaceTrackerService)
// runs it on a worker thread; tools, tests and benchmarks call it directly.
#include <memory>
#include <string>

#include "platform/face/FaceTypes.h"
#include "platform/face/LandmarkSmoother.h"

namespace rt {

class FaceTracker {
 public:
  struct Settings {
    // The detector searches a copy of the picture reduced to this width (pixels): the
    // detector's cost falls with the square of it, the smallest face it finds is about
    // 80 pixels wide in the reduced copy.
    int detectWidth = 400;
    // While a face is followed, the detector confirms it in a reduced picture of the face's
    // own region once every `confirmEvery` frames.
    int confirmEvery = 1;
    bool smoothing = true;
    LandmarkSmoother::Settings smoother;
  };

  // How the last frame was handled.
  enum class Step { None, Searched, Detected, Tracked, Lost };

  // Loads the 68-point landmark model (kept for the process and shared between trackers).
  // Null, with the reason in `error`, when the file is missing or unreadable.
  static std::unique_ptr<FaceTracker> Create(const std::string& modelPath, std::string& error);
  static std::unique_ptr<FaceTracker> Create(const std::string& modelPath, std::string& error, Settings settings);
  // The model file of Debian's libdlib-data, or $GLINTMASK_FACE_MODEL when set.
  static std::string DefaultModelPath();

  ~FaceTracker();
  FaceTracker(const FaceTracker&) = delete;
  FaceTracker& operator=(const FaceTracker&) = delete;

  FaceResult Process(const FaceImage& frame);
  // Forgets the followed face; the next frame searches the whole picture.
  void Reset();
  // Intrinsics for the head pose; until set, those of FaceCameraIntrinsics::ForPicture.
  void SetCamera(const FaceCameraIntrinsics& camera);
  Step lastStep() const;
  // The detector alone on the reduced picture (no following): for tests and benchmarks.
  bool DetectOnly(const FaceImage& frame, FaceBox& box);

  struct Impl;

 private:
  explicit FaceTracker(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
