#pragma once
// A camera source run for the frame loop.
//
// Wall clock: a capture thread reads the source as fast as it delivers (files and folders
// paced at their frame rate) and keeps only the newest frame; Newest() never waits.
// Game clock (--fixed-dt runs): nothing runs in the background; Advance(t) reads the
// source up to frame k = floor(t * fps) on the calling thread, so a run with a video repeats
// frame for frame. Webcams always run on the wall clock.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/capture/CameraSource.h"

namespace rt {

enum class FeedClock { Wall, Game };

enum class FeedState { Running, Ended, Failed, Stopped };

class CameraFeed {
 public:
  CameraFeed(std::unique_ptr<CameraSource> source, FeedClock clock);
  ~CameraFeed();
  CameraFeed(const CameraFeed&) = delete;
  CameraFeed& operator=(const CameraFeed&) = delete;

  // Starts capture (the thread on the wall clock). A source that did not open is reported
  // as Failed at once, and logged.
  void Start();
  // Stops and joins the capture thread; the newest frame stays readable. A running webcam
  // lets its device go (CameraSource::Suspend) until the next Start.
  void Stop();

  // Game clock: reads frames up to the one due at game time seconds (k = floor(t * fps)).
  // Does nothing on the wall clock.
  void Advance(double gameTimeSeconds);

  // The newest frame so far (empty before the first). Never waits.
  CameraFrame Newest() const;
  // How many frames have been captured; a change means a new frame arrived.
  std::uint64_t FramesCaptured() const { return captured_.load(); }

  FeedState State() const { return state_.load(); }
  // The reason for Failed ("cannot open /dev/video3"), or empty.
  std::string Error() const;
  // Called once, on the capture thread (or in Advance), when the stream ends or fails.
  void SetEndHandler(std::function<void(FeedState, const std::string&)> handler);

  FeedClock Clock() const { return clock_; }
  CameraSource& Source() { return *source_; }
  const CameraSource& Source() const { return *source_; }

  // Forwarded to the source under the capture lock.
  bool SetFocusMode(FocusMode mode);

 private:
  void Run();
  void Finish(FeedState state, std::string error);
  bool ReadOne();

  std::unique_ptr<CameraSource> source_;
  FeedClock clock_;
  mutable std::mutex mutex_;  // guards newest_, error_, handler_ and access to source_
  CameraFrame newest_;
  std::string error_;
  std::function<void(FeedState, const std::string&)> endHandler_;
  std::atomic<std::uint64_t> captured_{0};
  std::atomic<FeedState> state_{FeedState::Stopped};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace rt
