/*
 * Reads frames from a camera source and keeps just the newest for others to copy. Under the wall
 * clock a thread started by Start does the reading in Run; under the game clock there is no
 * thread, and Advance reads as many frames as the game time calls for. Both go through ReadOne,
 * which calls Finish when the source ends or fails. The mutex guards reads from the source, the
 * newest frame, the error and the end handler, while the state is atomic.
 */
#include "platform/capture/CameraFeed.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "platform/runtime/Log.h"

namespace rt {

// clock_ looks at source_ because the parameter has been moved from by then, so source_ must be
// declared before clock_.
CameraFeed::CameraFeed(std::unique_ptr<CameraSource> source, FeedClock clock)
    : source_(std::move(source)),
      // A webcam cannot be told to wait for game time.
      clock_(source_ && source_->Kind() == SourceKind::Webcam ? FeedClock::Wall : clock) {}

CameraFeed::~CameraFeed() { Stop(); }

void CameraFeed::Start() {
  // A reading thread that ended by itself stays joinable until Stop joins it, so starting again
  // needs a Stop first.
  if (thread_.joinable() || state_.load() == FeedState::Running) return;
  if (source_ && !source_->IsOpen()) source_->Resume();  // a webcam let go by Stop
  if (!source_ || !source_->IsOpen()) {
    Finish(FeedState::Failed, source_ ? source_->Error() : std::string("no camera source"));
    return;
  }
  // Both are set before the thread exists; set later, they could overwrite a Stop or an early end.
  stop_ = false;
  state_ = FeedState::Running;
  Log::Info("camera: " + source_->Describe() + " " + std::to_string(source_->Width()) + "x" +
            std::to_string(source_->Height()) + " at " + std::to_string(int(std::lround(source_->Fps()))) + " fps");
  if (clock_ == FeedClock::Wall) thread_ = std::thread([this] { Run(); });
}

void CameraFeed::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  FeedState running = FeedState::Running;
  // Only a running feed becomes Stopped and lets its source go; Ended and Failed stay readable
  // after Stop.
  if (state_.compare_exchange_strong(running, FeedState::Stopped) && source_) {
    std::lock_guard lock(mutex_);
    source_->Suspend();
  }
}

bool CameraFeed::ReadOne() {
  CameraFrame frame;
  ReadStatus status;
  std::string error;
  {
    // Held for the whole read, so SetFocusMode and Suspend can't touch the source halfway through.
    // It is released before Finish, which takes the same mutex.
    std::lock_guard lock(mutex_);
    status = source_->Read(frame);
    if (status == ReadStatus::Failed) error = source_->Error();
  }
  if (status == ReadStatus::Frame) {
    {
      std::lock_guard lock(mutex_);
      newest_ = std::move(frame);
    }
    // Counted after the frame is stored, so a reader that sees the new count finds that frame or a
    // later one.
    captured_.fetch_add(1);
    return true;
  }
  if (status == ReadStatus::Ended) Finish(FeedState::Ended, {});
  else Finish(FeedState::Failed, error.empty() ? source_->Describe() + " failed" : error);
  return false;
}

void CameraFeed::Run() {
  using Clock = std::chrono::steady_clock;
  const bool paced = source_->Kind() != SourceKind::Webcam;
  const double fps = source_->Fps() > 0 ? source_->Fps() : 30;
  const auto start = Clock::now();
  std::int64_t k = 0;
  while (!stop_.load()) {
    if (paced) {
      // Files and folders play at their frame rate: frame k is due k / fps after the start.
      const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k / fps));
      // Due times count from the start, so delays don't add up: at 25 fps frame 50 is due at 2 s.
      // Sleeping at most 5 ms at a time lets Stop be noticed soon.
      while (!stop_.load() && Clock::now() < due) {
        std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(5)));
      }
      if (stop_.load()) break;
    }
    if (!ReadOne()) break;
    ++k;
  }
}

void CameraFeed::Advance(double gameTimeSeconds) {
  if (clock_ != FeedClock::Game || state_.load() != FeedState::Running) return;
  const double fps = source_->Fps() > 0 ? source_->Fps() : 30;
  // A small tolerance so that t = k / fps computed in floating point lands on frame k.
  const auto due = std::int64_t(std::floor(gameTimeSeconds * fps + 1e-6));
  while (state_.load() == FeedState::Running) {
    std::int64_t have;
    {
      std::lock_guard lock(mutex_);
      // -1 stands for no frame yet, so frame 0 is still read at time 0. At 30 fps and 0.5 s, due
      // is 15; from frame 12 the loop reads 13, 14 and 15, and the last one stays.
      have = newest_.Empty() ? -1 : newest_.index;
    }
    if (have >= due) break;
    if (!ReadOne()) break;
  }
}

CameraFrame CameraFeed::Newest() const {
  std::lock_guard lock(mutex_);
  return newest_;
}

std::string CameraFeed::Error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

// Set it before Start to hear of a failure to open, which Start reports at once.
void CameraFeed::SetEndHandler(std::function<void(FeedState, const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  endHandler_ = std::move(handler);
}

bool CameraFeed::SetFocusMode(FocusMode mode) {
  std::lock_guard lock(mutex_);
  return source_ && source_->SetFocusMode(mode);
}

void CameraFeed::Finish(FeedState state, std::string error) {
  std::function<void(FeedState, const std::string&)> handler;
  {
    std::lock_guard lock(mutex_);
    error_ = error;
    handler = endHandler_;
  }
  // Set after error_, so code that sees Failed finds the message in place.
  state_ = state;
  const std::string what = source_ ? source_->Describe() : std::string("camera");
  if (state == FeedState::Ended) Log::Info("camera: " + what + " ended");
  else Log::Error("camera: " + (error.empty() ? what + " failed" : error));
  // Called without the mutex, so the handler may use Error or Newest. Under the wall clock it can
  // run on the reading thread, so it must not call Stop, which joins that thread.
  if (handler) handler(state, error);
}

}  // namespace rt
