#pragma once
// The image-target tracker: finds the database's cards in camera frames, follows them from
// frame to frame and gives each a pose and a status.
//
// Two ways to drive it:
// - ProcessFrame(frame): one frame on the calling thread (tools, tests, benchmarks).
// - The worker: StartWorker(), then Submit(frame) each time the camera has a new frame; the
//   worker always takes the newest submitted frame and never blocks the caller. At the start
//   of each main-thread frame, PublishResults() takes the worker's newest result into
//   Snapshot() and calls the status-change handlers (observer pattern, on the main thread).
//   In --fixed-dt runs WaitForFrame(index) waits until that frame's result is ready, so runs
//   repeat exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/capture/CameraFrame.h"
#include "platform/capture/CameraGeometry.h"
#include "platform/imagetarget/ImageTargetTypes.h"
#include "platform/imagetarget/TargetDatabase.h"

namespace rt {

struct TrackerSettings {
  int maxTrackedTargets = 4;      // cards followed at once
  int detectionWidth = 640;       // frames wider than this are scaled down for detection
  double trackingGraceSeconds = 0.35;  // a lost Tracked card keeps its status this long
  int redetectEveryFrames = 8;    // a full detection runs at least this often while cards are
                                  // tracked, to find new cards and refresh degraded tracks
};

using StatusHandler = std::function<void(TargetStatus previous, TargetStatus current)>;

class ImageTargetTracker {
 public:
  // intrinsics are for the frames to come (scaled when a frame of another size arrives).
  ImageTargetTracker(TargetDatabase database, CameraIntrinsics intrinsics, TrackerSettings settings = {});
  ~ImageTargetTracker();
  ImageTargetTracker(const ImageTargetTracker&) = delete;
  ImageTargetTracker& operator=(const ImageTargetTracker&) = delete;

  const TargetDatabase& Database() const;
  const CameraIntrinsics& Intrinsics() const;
  void SetIntrinsics(const CameraIntrinsics& intrinsics);

  // Processes one frame synchronously and answers the snapshot after it. Handlers are not
  // called; use PublishResults on the main thread for them. A corrupt or empty frame
  // changes nothing and answers the last snapshot.
  TrackerSnapshot ProcessFrame(const CameraFrame& frame);

  // Forgets every track, as if no frame had been seen; statuses go back to NoPose without
  // being reported (for a new, unrelated sequence of frames).
  void Reset();

  // Worker thread.
  void StartWorker();
  void StopWorker();
  // Hands the worker a frame; a frame not yet taken is replaced. Never waits.
  void Submit(const CameraFrame& frame);
  // Waits (up to timeoutSeconds) until the result of frame index is ready; false on timeout.
  bool WaitForFrame(std::int64_t index, double timeoutSeconds = 10);

  // Main thread, at the start of a frame: takes the newest result into Snapshot() and calls
  // the handlers of every target whose status changed, in id order.
  void PublishResults();
  const TrackerSnapshot& Snapshot() const;

  // Status-change handlers per target (by name); answers a handle for removal, or 0 when no
  // target has that name. Handlers run on the thread that calls PublishResults.
  int RegisterStatusHandler(const std::string& targetName, StatusHandler handler);
  void UnregisterStatusHandler(int handle);

  // Life-cycle callbacks: Start() (the tracker's runtime is up) fires the started callbacks;
  // SetPaused fires the pause callbacks with the flag. Callbacks registered after Start() are
  // called at once.
  void RegisterStartedCallback(std::function<void()> callback);
  void RegisterPausedCallback(std::function<void(bool paused)> callback);
  void Start();
  bool Started() const;
  void SetPaused(bool paused);
  bool Paused() const;

  // Enable flag: a disabled (or paused) tracker ignores frames; when it is disabled every
  // found target is reported lost at the next publish.
  void SetEnabled(bool enabled);
  bool Enabled() const;

  // Cost of the last processed frame, and whether it ran a full detection.
  double LastFrameMilliseconds() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
