/*
 * Moves camera pictures from the feed into the frame loop once per frame. BeginFrame, hooked into
 * the input phase by Install, picks up the newest frame, Show turns it into the RGBA backdrop
 * texture, and the same frame goes to the attached tracker, whose results are published
 * afterwards. The texture is one shared object rewritten in place, so the screen and the holders
 * of Picture() see each new frame through the same pointer.
 */
#include "platform/capture/CameraService.h"

#include "platform/imagetarget/ImageTargetTracker.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace rt {

CameraService::CameraService(Engine& engine, std::unique_ptr<CameraSource> source, FeedClock clock)
    : engine_(engine), feed_(std::move(source), clock), picture_(std::make_shared<Texture>()) {
  picture_->name = "camera";
}

CameraService::~CameraService() {
  // The tracker is not owned, so it must still exist here unless it was detached with null before.
  if (tracker_) tracker_->StopWorker();
  feed_.Stop();
}

CameraService& CameraService::Install(Engine& engine, std::unique_ptr<CameraSource> source, FeedClock clock) {
  auto& service = engine.AddService<CameraService>(engine, std::move(source), clock);
  // The hook holds a plain reference, so the service must outlive the engine's calls to it.
  engine.AddPhaseHook(Phase::Input, [&service] { service.BeginFrame(); });
  service.feed_.Start();
  return service;
}

CameraService* CameraService::Find() { return Engine::Exists() ? Engine::Get().GetService<CameraService>() : nullptr; }

void CameraService::SetMirrored(bool mirrored) {
  mirrored_ = mirrored;
  // A width of 0 means nothing has been shown yet; Show then passes the flag on with the first
  // frame.
  if (auto* screen = engine_.GetService<Screen>(); screen && backdropVisible_ && picture_->width > 0)
    screen->SetBackdrop(picture_, mirrored_);
}

void CameraService::SetBackdropVisible(bool visible) {
  backdropVisible_ = visible;
  if (auto* screen = engine_.GetService<Screen>())
    screen->SetBackdrop(visible && picture_->width > 0 ? picture_ : nullptr, mirrored_);
}

void CameraService::AttachTracker(ImageTargetTracker* tracker) {
  // Attaching the same tracker again must not stop its worker, hence the comparison.
  if (tracker_ && tracker_ != tracker) tracker_->StopWorker();
  tracker_ = tracker;
  if (tracker_) tracker_->StartWorker();
}

void CameraService::Show(const CameraFrame& frame) {
  current_ = frame;
  Texture& t = *picture_;
  t.width = frame.width;
  t.height = frame.height;
  t.pixels.resize(std::size_t(frame.width) * std::size_t(frame.height) * 4);
  const std::uint8_t* src = frame.Data();
  std::uint8_t* dst = t.pixels.data();
  for (std::size_t i = 0, n = std::size_t(frame.width) * std::size_t(frame.height); i < n; ++i) {
    // BGR to RGBA: the first and third bytes swap places and alpha is opaque.
    dst[4 * i] = src[3 * i + 2];
    dst[4 * i + 1] = src[3 * i + 1];
    dst[4 * i + 2] = src[3 * i];
    dst[4 * i + 3] = 255;
  }
  ++t.revision;
  if (auto* screen = engine_.GetService<Screen>(); screen && backdropVisible_) screen->SetBackdrop(picture_, mirrored_);
}

void CameraService::BeginFrame() {
  const bool gameClock = feed_.Clock() == FeedClock::Game;
  if (gameClock) feed_.Advance(engine_.time());
  if (feed_.FramesCaptured() != seenFrames_) {
    // The count is read before the frame: one captured in between makes the counts differ again,
    // so the next call looks once more.
    seenFrames_ = feed_.FramesCaptured();
    const CameraFrame frame = feed_.Newest();
    if (!frame.Empty()) {
      Show(frame);
      if (tracker_) {
        tracker_->Submit(frame);
        // A disabled or paused tracker is not waited for. A missing result costs a warning and the
        // loop goes on.
        if (gameClock && tracker_->Enabled() && !tracker_->Paused() && !tracker_->WaitForFrame(frame.index, 30))
          Log::Warning("camera: no tracking result for frame " + std::to_string(frame.index));
      }
    }
  }
  // Runs without a new frame too, since on the wall clock a result may arrive frames later.
  if (tracker_) tracker_->PublishResults();
  const FeedState state = feed_.State();
  if (!endReported_ && (state == FeedState::Ended || state == FeedState::Failed)) {
    endReported_ = true;
    Trace::Emit("camera", {{"state", state == FeedState::Ended ? "ended" : "failed"}, {"reason", feed_.Error()}});
  }
}

}  // namespace rt
