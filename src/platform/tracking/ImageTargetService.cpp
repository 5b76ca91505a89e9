/*
 * Runs image tracking from the frame loop: BeginFrame advances the camera feed, copies a new frame
 * into the picture, submits it to the tracker, publishes results and then moves the target
 * objects. PlacementOfPose turns a camera-space pose into a world position and rotation. Targets
 * are listed as raw pointers through Track and Untrack, so an object has to leave the list before
 * it dies.
 */
#include "platform/tracking/ImageTargetService.h"

#include <algorithm>
#include <cmath>

#include "platform/mesh/Mesh.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tracking/ImageTargetBehaviour.h"

namespace rt {

// Builds the target's axes as matrix columns, then converts them to a unit quaternion. For a card
// squarely facing the camera (identity rotation) the columns are (1,0,0), (0,0,-1) and (0,1,0):
// trace 1, s about 2.83, so w is 0.707 and x is -0.707, and the target's y points back at the
// viewer.
TargetPlacement PlacementOfPose(const Pose3& pose) {
  // Camera space (x right, y down, z ahead) to the world (y up): flip y. A target's own axes
  // (x along the width, y out of the card's face, z towards its top) are card axes (x, -z, -y).
  const auto& R = pose.rotation;
  auto r = [&](int i, int j) { return R[std::size_t(i * 3 + j)]; };
  double m[3][3];
  for (int i = 0; i < 3; ++i) {
    // Exchanging the card's y and z axes, both negated, turns the determinant to -1; flipping row
    // y brings it back to +1, as a quaternion needs.
    double flip = i == 1 ? -1 : 1;
    m[i][0] = flip * r(i, 0);
    m[i][1] = flip * -r(i, 2);
    m[i][2] = flip * -r(i, 1);
  }
  // Rotation matrix to quaternion (Shepperd).
  double tr = m[0][0] + m[1][1] + m[2][2];
  // In each branch s is four times the component computed as 0.25 * s; the tests pick one well
  // away from zero, so the divisions stay stable.
  double x, y, z, w;
  if (tr > 0) {
    double s = std::sqrt(tr + 1.0) * 2;
    w = 0.25 * s;
    x = (m[2][1] - m[1][2]) / s;
    y = (m[0][2] - m[2][0]) / s;
    z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    w = (m[2][1] - m[1][2]) / s;
    x = 0.25 * s;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    w = (m[0][2] - m[2][0]) / s;
    x = (m[0][1] + m[1][0]) / s;
    y = 0.25 * s;
    z = (m[1][2] + m[2][1]) / s;
  } else {
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    w = (m[1][0] - m[0][1]) / s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    z = 0.25 * s;
  }
  double n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n <= 0) n = 1;
  const auto& t = pose.translation;
  return {{float(t[0]), float(-t[1]), float(t[2])}, {float(x / n), float(y / n), float(z / n), float(w / n)}};
}

namespace {
// A calibration file that is set but fails to load leads to the field of view, not to the source's
// own intrinsics; those are asked for only when no file is set. Known intrinsics are scaled to the
// source's size, which may differ from the one they were measured at.
CameraIntrinsics ChooseIntrinsics(const CameraSource& source, const ImageTargetSetup& setup) {
  int w = std::max(1, source.Width()), h = std::max(1, source.Height());
  if (!setup.calibrationFile.empty()) {
    std::string error;
    if (auto k = CameraIntrinsics::LoadCalibration(setup.calibrationFile, &error)) return k->ScaledTo(w, h);
    Log::Warning("camera calibration: " + error + "; using a " + std::to_string(int(setup.horizontalFov)) +
                 "° field of view");
  } else if (CameraIntrinsics k = source.KnownIntrinsics(); k.Valid()) {
    return k.ScaledTo(w, h);
  }
  return CameraIntrinsics::FromFieldOfView(w, h, setup.horizontalFov);
}
}  // namespace

ImageTargetService::ImageTargetService(std::unique_ptr<CameraSource> source, TargetDatabase database,
                                       const ImageTargetSetup& setup)
    : setup_(setup) {
  // Must come before the next line, which moves source into the feed.
  CameraIntrinsics k = ChooseIntrinsics(*source, setup);
  feed_ = std::make_unique<CameraFeed>(std::move(source), setup.gameClock ? FeedClock::Game : FeedClock::Wall);
  tracker_ = std::make_unique<ImageTargetTracker>(std::move(database), k);
}

ImageTargetService::~ImageTargetService() {
  tracker_->StopWorker();
  feed_->Stop();
}

ImageTargetService& ImageTargetService::Install(Engine& engine, std::unique_ptr<CameraSource> source,
                                                TargetDatabase database, const ImageTargetSetup& setup) {
  auto& s = engine.AddService<ImageTargetService>(std::move(source), std::move(database), setup);
  // The hook holds references, so service and engine must both outlive it.
  engine.AddPhaseHook(Phase::Input, [&s, &engine] { s.BeginFrame(engine.time()); });
  return s;
}

// The engine is touched only once both source and database have opened, so a failure installs
// nothing.
bool ImageTargetService::Install(Engine& engine, const ImageTargetSetup& setup, std::string& error) {
  auto source = OpenCameraSource(setup.source);
  if (!source || !source->IsOpen()) {
    error = "camera '" + setup.source + "': " + (source ? source->Error() : std::string("cannot open"));
    return false;
  }
  auto database = TargetDatabase::Load(setup.databaseDir, &error);
  if (!database) {
    error = "target database '" + setup.databaseDir + "': " + error;
    return false;
  }
  Install(engine, std::move(source), std::move(*database), setup);
  return true;
}

ImageTargetService* ImageTargetService::Find() {
  return Engine::Exists() ? Engine::Get().GetService<ImageTargetService>() : nullptr;
}

void ImageTargetService::Initialize() {
  if (!tracker_->Started()) tracker_->Start();
}

void ImageTargetService::SetCameraOn(bool on) {
  if (on == cameraOn_) return;
  cameraOn_ = on;
  if (on) {
    feed_->Start();
    tracker_->StartWorker();
    // Switching the camera on enables the tracker even after SetTrackerEnabled(false).
    tracker_->SetEnabled(true);
  } else {
    tracker_->SetEnabled(false);
    feed_->Stop();
  }
}

void ImageTargetService::SetTrackerEnabled(bool enabled) { tracker_->SetEnabled(enabled); }

bool ImageTargetService::SetFocusMode(FocusMode mode) { return feed_->SetFocusMode(mode); }
FocusMode ImageTargetService::CurrentFocusMode() const { return feed_->Source().CurrentFocusMode(); }

void ImageTargetService::UpdatePicture(const CameraFrame& frame) {
  if (frame.Empty()) return;
  if (!picture_) {
    picture_ = std::make_shared<Texture>();
    picture_->name = "camera";
  }
  Texture& t = *picture_;
  t.width = frame.width;
  t.height = frame.height;
  t.pixels.resize(std::size_t(frame.width) * std::size_t(frame.height) * 4);
  const std::uint8_t* bgr = frame.Data();
  std::uint8_t* rgba = t.pixels.data();
  for (std::size_t i = 0, n = std::size_t(frame.width) * std::size_t(frame.height); i < n; ++i) {
    // Camera frames are packed BGR, the texture is RGBA: bytes (10, 20, 30) become (30, 20, 10,
    // 255).
    rgba[i * 4 + 0] = bgr[i * 3 + 2];
    rgba[i * 4 + 1] = bgr[i * 3 + 1];
    rgba[i * 4 + 2] = bgr[i * 3 + 0];
    rgba[i * 4 + 3] = 255;
  }
  ++t.revision;
}

void ImageTargetService::BeginFrame(double gameTime) {
  if (cameraOn_) {
    // A video plays from the moment the camera first comes on, as a camera starts filming
    // when the scan screen opens, however long the way to it took.
    if (!feedStart_) feedStart_ = gameTime;
    // feedStart_ is kept across off and on, so time spent with the camera off counts too.
    feed_->Advance(gameTime - *feedStart_);
    std::uint64_t captured = feed_->FramesCaptured();
    // Only the newest frame is used: if the count went from 4 to 7 since the last look, the two in
    // between are skipped.
    if (captured != lastCaptured_) {
      lastCaptured_ = captured;
      CameraFrame frame = feed_->Newest();
      UpdatePicture(frame);
      tracker_->Submit(frame);
      // A disabled tracker ignores frames, so waiting for its result would bring nothing.
      if (setup_.gameClock && tracker_->Enabled() && !tracker_->Paused() && !tracker_->WaitForFrame(frame.index))
        Log::Warning("tracker: no result for frame " + std::to_string(frame.index) + " in time");
    }
  }
  std::int64_t before = tracker_->Snapshot().frameIndex;
  // Stands outside the camera check, so the loss of targets is still reported after the camera
  // goes off. Status handlers run inside this call, before the objects below are moved.
  tracker_->PublishResults();
  if (tracker_->Snapshot().frameIndex != before) ++published_;
  const TrackerSnapshot& snap = tracker_->Snapshot();
  for (ImageTargetBehaviour* t : targets_) {
    const TargetResult* r = snap.Find(t->targetName);
    if (!r) continue;
    t->status_ = r->status;
    const bool found = IsFound(r->status);
    // Only the step from found to lost hides meshes, so this loop leaves alone one enabled later
    // while the card is away.
    if (!found && t->placed_) {
      // Whatever stood on the card would otherwise hang in the air where the card was last seen.
      std::vector<MeshRenderer*> renderers;
      t->gameObject().GetComponentsInChildren(renderers, true);
      for (MeshRenderer* m : renderers) m->SetEnabled(false);
    }
    t->placed_ = found;
    if (!found) continue;
    TargetPlacement p = PlacementOfPose(r->pose);
    t->transform().SetPosition(p.position);
    t->transform().SetRotation(p.rotation);
  }
}

void ImageTargetService::Track(ImageTargetBehaviour& target) {
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) targets_.push_back(&target);
}

void ImageTargetService::Untrack(ImageTargetBehaviour& target) { std::erase(targets_, &target); }

}  // namespace rt
