/*
 * Hands camera frames to a face tracker on its own thread and brings the results back to the
 * thread that runs the frame loop. BeginFrame takes the feed's newest frame, refreshes the preview
 * texture, leaves the frame in a one-place slot for Work, then publishes the latest finished
 * result as the snapshot. The landmark, pose and scale getters read that snapshot without a lock,
 * because the worker writes only to `done`. Initialize and SetupCamera may come in either order:
 * whichever completes the pair of model and camera starts the worker.
 */
#include "platform/face/FaceTrackerService.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/capture/CameraFeed.h"
#include "platform/face/FaceTracker.h"
#include "platform/face/HeadPoseSolver.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace rt {

namespace {
// How long a --fixed-dt frame waits for its result before the run goes on without it.
constexpr auto kFixedDtWait = std::chrono::seconds(60);

// Digits only, so a sign, a space or a path makes the choice go to OpenCameraSource instead of
// being read as a webcam index.
bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

struct FaceTrackerService::Impl {
  std::string modelPath = FaceTracker::DefaultModelPath();
  FaceCameraChoice choice;
  FaceCameraRequest request;
  std::unique_ptr<FaceTracker> tracker;  // used by the worker only while it runs
  std::unique_ptr<CameraFeed> feed;
  bool waitForResults = false;
  std::uint64_t lastCaptured = 0;
  // Frame index last handed to the worker; BeginFrame compares it with `done.frameIndex` when it
  // has to wait for the result.
  std::int64_t submitted = -1;

  // Worker hand-over: the newest frame waiting for the worker, the newest result.
  std::thread worker;
  // Guards what both threads touch while the worker runs: `stop`, `haveJob`, `job`, `jobCamera`,
  // `done` and the two sequence numbers.
  std::mutex mutex;
  std::condition_variable wake, finished;
  bool stop = false;
  bool haveJob = false;
  CameraFrame job;
  FaceCameraIntrinsics jobCamera;
  // `doneSeq` counts finished frames and `publishedSeq` is the count last copied out. If it goes
  // from 5 to 7 between two publishes, only the seventh result is seen and the sixth is skipped.
  std::uint64_t doneSeq = 0, publishedSeq = 0;
  FaceSnapshot done;

  // Belongs to the frame-loop thread; the worker never touches it, so the getters can read it
  // without the mutex.
  FaceSnapshot snapshot;
  bool calibrated = false;
  FaceCameraIntrinsics calibration;
  int calibrationWidth = 0, calibrationHeight = 0;

  PreviewStarted preview;
  bool previewCalled = false;
  std::shared_ptr<Texture> picture;

  // Worker loop. The lock is held only to take the job and to store the result, so the frame loop
  // is not held up while Process runs.
  void Work() {
    for (;;) {
      CameraFrame frame;
      FaceCameraIntrinsics camera;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop || haveJob; });
        // Tested before the job is taken, so a frame still waiting when the worker is stopped is
        // dropped.
        if (stop) return;
        frame = std::move(job);
        camera = jobCamera;
        haveJob = false;
      }
      const auto t0 = std::chrono::steady_clock::now();
      tracker->SetCamera(camera);
      FaceResult r = tracker->Process(FaceImage::FromBgr(frame.Data(), frame.width, frame.height, frame.timestamp));
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      {
        std::lock_guard lock(mutex);
        done.found = r.found;
        done.result = r;
        done.frameIndex = frame.index;
        done.milliseconds = ms;
        done.frameWidth = frame.width;
        done.frameHeight = frame.height;
        // Kept with the result so that GetHeadPose can tell whether the intrinsics a caller passes
        // are the ones this pose was solved with.
        done.camera = camera;
        ++doneSeq;
      }
      finished.notify_all();
    }
  }

  // Does nothing without a model or when a worker already exists. The tracker is reset before the
  // thread starts because from then on only the worker may use it; the reset also keeps a face
  // followed earlier from carrying over into the new run.
  void StartWorker() {
    if (worker.joinable() || !tracker) return;
    {
      std::lock_guard lock(mutex);
      stop = false;
      haveJob = false;
    }
    tracker->Reset();
    worker = std::thread([this] { Work(); });
  }

  // `stop` is set under the mutex so the worker cannot miss it between testing its condition and
  // going to sleep. The join waits for a frame in progress to finish; afterwards the caller may
  // touch `done` and the tracker without locking.
  void StopWorker() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    haveJob = false;
  }

  // Picks intrinsics in order of preference: the caller's calibration, those the source knows,
  // then the default for the picture size. A calibration is scaled per axis: made at 640x480 with
  // fx 600 and fy 600, it gives fx 1200 and fy 900 for a 1280x720 picture.
  FaceCameraIntrinsics CameraFor(int width, int height) const {
    if (calibrated && calibrationWidth > 0 && calibrationHeight > 0) {
      FaceCameraIntrinsics k = calibration;
      const float sx = float(width) / float(calibrationWidth), sy = float(height) / float(calibrationHeight);
      k.fx *= sx;
      k.cx *= sx;
      k.fy *= sy;
      k.cy *= sy;
      return k;
    }
    if (feed) {
      const CameraIntrinsics known = feed->Source().KnownIntrinsics();
      if (known.Valid()) {
        const CameraIntrinsics k = known.ScaledTo(width, height);
        return {float(k.fx), float(k.fy), float(k.cx), float(k.cy)};
      }
    }
    return FaceCameraIntrinsics::ForPicture(width, height);
  }

  // Converts the frame from BGR to opaque RGBA in one texture that is reused, so whoever received
  // it from the callback sees later frames through the same pointer. Rows are read as tightly
  // packed, 3 bytes a pixel.
  void UpdatePicture(const CameraFrame& frame) {
    if (!preview && !previewCalled) return;  // nobody shows the picture
    if (!picture) picture = std::make_shared<Texture>();
    picture->width = frame.width;
    picture->height = frame.height;
    picture->name = "camera";
    const std::size_t n = std::size_t(frame.width) * std::size_t(frame.height);
    picture->pixels.resize(n * 4);
    const std::uint8_t* src = frame.Data();
    std::uint8_t* dst = picture->pixels.data();
    for (std::size_t i = 0; i < n; ++i, src += 3, dst += 4) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      dst[3] = 255;
    }
    ++picture->revision;  // the front end uploads the new pixels
    if (preview && !previewCalled) {
      // Set before the call: if the callback installs a new one, SetPreviewStarted clears the flag
      // again, and the new callback then gets its own first call with the next frame.
      previewCalled = true;
      // The slot may be replaced from inside the callback; call a copy.
      auto cb = preview;
      cb(picture, 0);
    }
  }

  // Copies the result under the lock, then compares it with the previous snapshot outside it, so a
  // trace event is emitted only when a face appears or disappears, not for each frame that has
  // one.
  void Publish() {
    FaceSnapshot next;
    {
      std::lock_guard lock(mutex);
      if (doneSeq == publishedSeq) return;
      publishedSeq = doneSeq;
      next = done;
    }
    const bool was = snapshot.found;
    snapshot = next;
    if (snapshot.found && !was) {
      const FaceBox& b = snapshot.result.box;
      Trace::Emit("face_found", {{"frame", snapshot.frameIndex},
                                 {"x", double(b.x + b.width / 2)},
                                 {"y", double(b.y + b.height / 2)},
                                 {"size", double(b.width)}});
    } else if (!snapshot.found && was) {
      Trace::Emit("face_lost", {{"frame", snapshot.frameIndex}});
    }
  }

  // Emits the closing face_lost first, so a face_found already traced does not stay open when the
  // camera changes or stops.
  void ClearSnapshot() {
    if (snapshot.found) Trace::Emit("face_lost", {{"frame", snapshot.frameIndex}});
    snapshot = {};
  }
};

FaceTrackerService::FaceTrackerService() : impl_(std::make_unique<Impl>()) {}

FaceTrackerService::~FaceTrackerService() { Shutdown(); }

FaceTrackerService& FaceTrackerService::Install(Engine& engine) {
  // The early return also keeps a second input-phase hook from being added, which would run
  // BeginFrame twice a frame.
  if (auto* s = engine.GetService<FaceTrackerService>()) return *s;
  auto& s = engine.AddService<FaceTrackerService>();
  engine.AddPhaseHook(Phase::Input, [&s, &engine] { s.BeginFrame(engine.time()); });
  return s;
}

FaceTrackerService& FaceTrackerService::Get() { return Install(Engine::Get()); }

// Unlike Get, creates neither the engine nor the service; null when either does not exist yet.
FaceTrackerService* FaceTrackerService::Find() {
  return Engine::Exists() ? Engine::Get().GetService<FaceTrackerService>() : nullptr;
}

void FaceTrackerService::SetCameraChoice(FaceCameraChoice choice) { impl_->choice = std::move(choice); }
void FaceTrackerService::SetModelPath(std::string path) { impl_->modelPath = std::move(path); }

int FaceTrackerService::Initialize() {
  // Once a model is loaded it stays, even through Shutdown, so a later SetModelPath has no effect
  // on this service.
  if (impl_->tracker) return 0;
  std::string error;
  auto tracker = FaceTracker::Create(impl_->modelPath, error);
  if (!tracker) {
    Log::Error("Face tracker cannot start: " + error);
    return -1;
  }
  impl_->tracker = std::move(tracker);
  Log::Info("Face tracker ready (" + impl_->modelPath + ")");
  // A camera already running gets its worker now.
  if (impl_->feed) impl_->StartWorker();
  return 0;
}

bool FaceTrackerService::IsInitialized() const { return impl_->tracker != nullptr; }

bool FaceTrackerService::SetFlashlight(bool on) {
  Log::Debug(std::string("Face tracker: flashlight ") + (on ? "on" : "off") + " asked for; the camera has none");
  return false;
}

const FaceCameraRequest& FaceTrackerService::LastCameraRequest() const { return impl_->request; }

bool FaceTrackerService::SetupCamera(int width, int height, int fps, bool front) {
  auto& d = *impl_;
  d.request = {width, height, fps, front, d.request.calls + 1};
  // The worker must be stopped first: `done` is cleared below without the mutex, and a late result
  // from the old camera would otherwise land in it. Clearing it also returns `frameIndex` to -1,
  // so the new camera's numbering can start again from a low value.
  d.StopWorker();
  if (d.feed) d.feed->Stop();
  d.feed.reset();
  d.ClearSnapshot();
  d.done = {};
  d.previewCalled = false;
  d.lastCaptured = 0;
  d.submitted = -1;

  std::unique_ptr<CameraSource> source;
  const std::string& camera = d.choice.camera;
  if (camera.empty() || IsNumber(camera)) {
    int index = camera.empty() ? -1 : std::atoi(camera.c_str());
    if (index < 0) {
      const auto devices = ListCameraDevices();
      if (devices.empty()) {
        Log::Error("Face tracker: this machine has no camera");
        return false;
      }
      // The first device with the wanted facing wins. When none matches, position decides: with
      // two devices, a back request takes the second; with a single device, both requests get that
      // one.
      const CameraFacing want = front ? CameraFacing::Front : CameraFacing::Back;
      for (const auto& dev : devices)
        if (dev.facing == want && index < 0) index = dev.index;
      // Without facing information the first device is the front camera, the second (where
      // there is one) the back camera.
      if (index < 0) index = devices[!front && devices.size() > 1 ? 1 : 0].index;
    }
    source = OpenWebcam(index, width, height, fps > 0 ? fps : 30);
  } else {
    source = OpenCameraSource(camera, d.choice.folderFps);
  }
  if (!source || !source->IsOpen()) {
    Log::Error("Face tracker: cannot open the camera: " + (source ? source->Error() : camera));
    return false;
  }
  const SourceKind kind = source->Kind();
  // A webcam runs in real time, so even with `fixedDt` it keeps the wall clock and is not waited
  // for.
  d.waitForResults = d.choice.fixedDt && kind != SourceKind::Webcam;
  Log::Info("Face tracker camera: " + source->Describe() + " " + std::to_string(source->Width()) + "x" +
            std::to_string(source->Height()));
  d.feed = std::make_unique<CameraFeed>(std::move(source), d.waitForResults ? FeedClock::Game : FeedClock::Wall);
  d.feed->Start();
  if (d.feed->State() == FeedState::Failed) {
    Log::Error("Face tracker: the camera failed: " + d.feed->Error());
    d.feed.reset();
    return false;
  }
  d.StartWorker();
  return true;
}

void FaceTrackerService::SetPreviewStarted(PreviewStarted callback) {
  impl_->preview = std::move(callback);
  impl_->previewCalled = false;
}

int FaceTrackerService::GetLandmarks(float* points60) const {
  if (!impl_->tracker) return -1;
  if (!impl_->snapshot.found) return 0;
  if (points60)
    for (std::size_t i = 0; i < 60; ++i) points60[i] = impl_->snapshot.result.points30[i];
  return 30;
}

// Elements 0, 4, 2 and 5 of the row-by-row matrix are fx, fy, cx and cy. A rejected calibration
// leaves the earlier one in force, yet the fields of view are still computed from the values
// passed in.
void FaceTrackerService::Calibrate(const float* intrinsic9, int width, int height, float& fovx, float& fovy) {
  auto& d = *impl_;
  FaceCameraIntrinsics k{intrinsic9[0], intrinsic9[4], intrinsic9[2], intrinsic9[5]};
  if (k.fx > 0 && k.fy > 0 && width > 0 && height > 0) {
    d.calibrated = true;
    d.calibration = k;
    d.calibrationWidth = width;
    d.calibrationHeight = height;
  } else {
    Log::Warning("Face tracker: calibration without a focal length or picture size ignored");
  }
  fovx = k.FovXDegrees(width);
  fovy = k.FovYDegrees(height);
}

bool FaceTrackerService::GetHeadPose(float* matrix16) const {
  if (!impl_->tracker || !impl_->snapshot.found) return false;
  for (std::size_t i = 0; i < 16; ++i) matrix16[i] = impl_->snapshot.result.pose.matrix[i];
  return true;
}

bool FaceTrackerService::GetHeadPose(const float* intrinsic9, float* matrix16) const {
  const FaceSnapshot& snap = impl_->snapshot;
  if (!impl_->tracker || !snap.found) return false;
  const FaceCameraIntrinsics k{intrinsic9[0], intrinsic9[4], intrinsic9[2], intrinsic9[5]};
  const FaceCameraIntrinsics& used = snap.camera;
  // Exact comparison is intended for the same numbers handed back: the stored pose is then reused.
  // Since `used` is already scaled to the picture, a calibration made at another size differs here
  // and leads to a new fit of the 68 points.
  if (k.fx == used.fx && k.fy == used.fy && k.cx == used.cx && k.cy == used.cy) return GetHeadPose(matrix16);
  HeadPose pose;
  if (!SolveHeadPose(snap.result.points68, k, nullptr, pose)) return false;
  for (std::size_t i = 0; i < 16; ++i) matrix16[i] = pose.matrix[i];
  return true;
}

bool FaceTrackerService::GetHeadScale(float& sx, float& sy, float& sz) const {
  if (!impl_->tracker || !impl_->snapshot.found) return false;
  const auto& s = impl_->snapshot.result.pose.scale;
  sx = s[0];
  sy = s[1];
  sz = s[2];
  return true;
}

// Also run by the destructor, so it has to work when called twice or before any set-up. The
// preview slot is emptied and must be set again, while the model, the calibration and the camera
// choice are kept.
void FaceTrackerService::Shutdown() {
  auto& d = *impl_;
  d.StopWorker();
  if (d.feed) d.feed->Stop();
  d.feed.reset();
  d.ClearSnapshot();
  d.preview = nullptr;
  d.previewCalled = false;
  d.picture.reset();
}

void FaceTrackerService::BeginFrame(double gameTime) {
  auto& d = *impl_;
  if (!d.feed) return;
  // Moves a game-clocked feed forward before the frame count is read, so the frame due at this
  // game time is handled in this same call.
  if (d.waitForResults) d.feed->Advance(gameTime);
  const std::uint64_t captured = d.feed->FramesCaptured();
  if (captured != d.lastCaptured) {
    d.lastCaptured = captured;
    CameraFrame frame = d.feed->Newest();
    if (!frame.Empty()) {
      d.UpdatePicture(frame);
      if (d.tracker && d.worker.joinable()) {
        {
          std::lock_guard lock(d.mutex);
          d.jobCamera = d.CameraFor(frame.width, frame.height);
          d.job = frame;  // replaces a frame the worker has not taken yet
          d.haveJob = true;
        }
        d.wake.notify_one();
        d.submitted = frame.index;
        if (d.waitForResults) {
          std::unique_lock lock(d.mutex);
          // Waiting releases the mutex, which lets the worker take the job and store its result.
          // Both conditions are needed for the frame just submitted to count as done; after a
          // timeout the loop goes on and Publish shows whatever is newest.
          const bool ok = d.finished.wait_for(lock, kFixedDtWait, [&] { return d.done.frameIndex >= d.submitted && !d.haveJob; });
          if (!ok) Log::Warning("Face tracker: frame " + std::to_string(frame.index) + " took too long; going on");
        }
      }
    }
  }
  // Runs even when no new picture came in, because the worker may have finished an earlier frame
  // in the meantime.
  d.Publish();
}

const FaceSnapshot& FaceTrackerService::Snapshot() const { return impl_->snapshot; }
bool FaceTrackerService::CameraRunning() const { return impl_->feed && impl_->feed->State() == FeedState::Running; }
int FaceTrackerService::PictureWidth() const { return impl_->feed ? impl_->feed->Newest().width : 0; }
int FaceTrackerService::PictureHeight() const { return impl_->feed ? impl_->feed->Newest().height : 0; }

}  // namespace rt
