#pragma once
// The image-target tracker as a runtime service: a camera feed, the tracker on its worker and
// the camera picture, driven by the frame loop. At the start of every frame (input phase) the
// newest camera frame goes to the tracker, its newest result is published (status-change
// handlers run there, on the main thread) and the target objects (ImageTargetBehaviour) are
// moved to their poses. In runs on the game clock (--fixed-dt) the feed advances with game
// time from the first frame the camera is on, and the frame waits for each frame's result, so runs repeat exactly.
//
// Poses are placed in the world of the AR camera: a camera at the world's origin looking
// along +z with +y the picture's up; CameraBackground gives that camera the tracker's
// projection. A target object's +y is the card's face normal (towards the viewer), +x runs
// along the card's width and +z towards the card's top edge.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CameraFeed.h"
#include "platform/capture/CameraGeometry.h"
#include "platform/image/Texture.h"
#include "platform/imagetarget/ImageTargetTracker.h"
#include "platform/runtime/Math.h"

namespace rt {

class Engine;
class ImageTargetBehaviour;

struct ImageTargetSetup {
  std::string source;           // a webcam number, a video file or a picture folder
  std::string databaseDir;      // the target database (targets.json and the card pictures)
  bool gameClock = false;       // --fixed-dt: the feed follows game time, frames wait for results
  double horizontalFov = 60;    // degrees, when no calibration is known
  std::string calibrationFile;  // OpenCV calibration; empty: the source's own, else the field of view
};

// Position and rotation of a target object for a camera-space pose (OpenCV axes).
struct TargetPlacement {
  Vec3 position;
  Quat rotation;
};
TargetPlacement PlacementOfPose(const Pose3& pose);

class ImageTargetService {
 public:
  // Installs the service (one per engine) over an opened source; nothing runs until
  // Initialize() and SetCameraOn(true).
  static ImageTargetService& Install(Engine& engine, std::unique_ptr<CameraSource> source, TargetDatabase database,
                                     const ImageTargetSetup& setup);
  // Opens setup.source and setup.databaseDir; false, with the reason, when either fails.
  static bool Install(Engine& engine, const ImageTargetSetup& setup, std::string& error);
  static ImageTargetService* Find();

  ImageTargetService(std::unique_ptr<CameraSource> source, TargetDatabase database, const ImageTargetSetup& setup);
  ~ImageTargetService();

  // The tracker's runtime comes up: its started callbacks fire.
  void Initialize();
  bool Initialized() const { return tracker_->Started(); }
  // The camera: capture and tracking on or off. Off reports every found target lost.
  void SetCameraOn(bool on);
  bool CameraOn() const { return cameraOn_; }
  // The tracker's main component: a disabled tracker ignores frames and loses its targets.
  void SetTrackerEnabled(bool enabled);
  bool TrackerEnabled() const { return tracker_->Enabled(); }
  void SetPaused(bool paused) { tracker_->SetPaused(paused); }

  // Focus of the camera; answers whether the camera accepted the mode.
  bool SetFocusMode(FocusMode mode);
  FocusMode CurrentFocusMode() const;

  void RegisterStartedCallback(std::function<void()> cb) { tracker_->RegisterStartedCallback(std::move(cb)); }
  void RegisterPausedCallback(std::function<void(bool)> cb) { tracker_->RegisterPausedCallback(std::move(cb)); }

  ImageTargetTracker& tracker() { return *tracker_; }
  const CameraIntrinsics& intrinsics() const { return tracker_->Intrinsics(); }
  // The newest camera picture (RGBA), the same object from frame to frame; its revision
  // moves on with every new picture. Null before the first.
  std::shared_ptr<const Texture> picture() const { return picture_; }
  FeedState feedState() const { return feed_->State(); }
  std::uint64_t framesPublished() const { return published_; }

  // The frame-start step described above.
  void BeginFrame(double gameTime);

  void Track(ImageTargetBehaviour& target);
  void Untrack(ImageTargetBehaviour& target);

 private:
  void UpdatePicture(const CameraFrame& frame);
  std::unique_ptr<CameraFeed> feed_;
  std::unique_ptr<ImageTargetTracker> tracker_;
  ImageTargetSetup setup_;
  bool cameraOn_ = false;
  std::optional<double> feedStart_;  // game time of the first frame with the camera on
  std::uint64_t lastCaptured_ = 0;
  std::uint64_t published_ = 0;
  std::shared_ptr<Texture> picture_;
  std::vector<ImageTargetBehaviour*> targets_;
};

}  // namespace rt
