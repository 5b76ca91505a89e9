#pragma once
// The camera as a service of the frame loop (one per engine): runs a camera feed, shows its
// newest picture as the screen's backdrop, and drives an attached image-target tracker.
//
// Each frame, at its start (input phase): on the game clock the feed first advances to the
// frame due at the game time; a new frame is shown and handed to the tracker's worker; on
// the game clock the loop then waits for that frame's result, so --fixed-dt runs repeat
// frame for frame (on the wall clock nothing waits). Then the tracker's newest results are
// published to the components. A feed that ends or fails is logged and traced
// ({"event":"camera","state":"ended"|"failed","reason":...}), never fatal.
#include <cstdint>
#include <memory>

#include "platform/capture/CameraFeed.h"
#include "platform/image/Texture.h"

namespace rt {

class Engine;
class ImageTargetTracker;

class CameraService {
 public:
  CameraService(Engine& engine, std::unique_ptr<CameraSource> source, FeedClock clock);
  ~CameraService();
  CameraService(const CameraService&) = delete;
  CameraService& operator=(const CameraService&) = delete;

  // Creates the service, hooks it into the frame and starts capture.
  static CameraService& Install(Engine& engine, std::unique_ptr<CameraSource> source, FeedClock clock);
  static CameraService* Find();

  CameraFeed& Feed() { return feed_; }
  // The newest frame shown (empty before the first).
  const CameraFrame& Current() const { return current_; }
  // The picture as the screen draws it (RGBA), rewritten in place for each new frame.
  std::shared_ptr<const Texture> Picture() const { return picture_; }

  void SetMirrored(bool mirrored);
  bool Mirrored() const { return mirrored_; }
  void SetBackdropVisible(bool visible);

  // The tracker fed with each new frame (not owned; null detaches). Its worker is started.
  void AttachTracker(ImageTargetTracker* tracker);
  ImageTargetTracker* Tracker() const { return tracker_; }

  // The frame-start step (called by the input-phase hook).
  void BeginFrame();

 private:
  void Show(const CameraFrame& frame);

  Engine& engine_;
  CameraFeed feed_;
  CameraFrame current_;
  std::shared_ptr<Texture> picture_;
  std::uint64_t seenFrames_ = 0;
  bool mirrored_ = false;
  bool backdropVisible_ = true;
  bool endReported_ = false;
  ImageTargetTracker* tracker_ = nullptr;
};

}  // namespace rt
