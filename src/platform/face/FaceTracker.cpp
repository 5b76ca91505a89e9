// The only file that includes dlib: its headers are heavy, so nothing else sees them.
#include "platform/face/FaceTracker.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/opencv/cv_image.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/face/FaceLandmarks.h"
#include "platform/face/HeadPoseSolver.h"
#include "platform/face/LandmarkSmoother.h"

namespace rt {

namespace {

using Points = std::array<float, 136>;

// The face's region is cut out upright for confirming the face: the face's box is kBoxSide
// wide inside a kPatchSide square, so the detector's 80-pixel window meets it on the first
// levels of its picture pyramid. The landmark model reads a cut-out of twice that size, as
// it answers whole pixels of the picture it reads.
constexpr int kBoxSide = 100;
constexpr int kPatchSide = 170;
constexpr int kFine = 2;
// Detector answers (its margin over its own threshold) while confirming a followed face:
// at or above kConfirmed the face is there; below kDropped it is gone at once; in between
// it may be blurred or turned, and kMaxDoubtful such frames in a row count as gone.
constexpr double kConfirmed = 0.0;
constexpr double kDropped = -0.6;
constexpr int kMaxDoubtful = 3;
// A face's landmarks spread less than this (pixels, root mean square) are taken for noise.
constexpr float kMinSpread = 6.0f;

std::mutex gModelsMutex;
std::map<std::string, std::weak_ptr<const dlib::shape_predictor>> gModels;

std::shared_ptr<const dlib::shape_predictor> LoadModel(const std::string& path, std::string& error) {
  std::lock_guard lock(gModelsMutex);
  if (auto cached = gModels[path].lock()) return cached;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "landmark model not found: " + path;
    return nullptr;
  }
  auto model = std::make_shared<dlib::shape_predictor>();
  try {
    std::ifstream in(path, std::ios::binary);
    dlib::deserialize(*model, in);
  } catch (const std::exception& e) {
    error = "landmark model unreadable: " + path + ": " + e.what();
    return nullptr;
  }
  if (model->num_parts() != 68) {
    error = "landmark model has " + std::to_string(model->num_parts()) + " points, 68 expected: " + path;
    return nullptr;
  }
  gModels[path] = model;
  return model;
}

// A followed face: where its detector box would be, turned with the face.
struct Track {
  float cx = 0, cy = 0, side = 0, angle = 0;
  // The detector box relative to the landmarks (measured at detection): side over the
  // landmarks' spread, centre offset over the spread, in the face's upright frame.
  float boxPerSpread = 2.4f, offX = 0, offY = 0;
  int doubtful = 0;
};

struct Shape {
  float mx = 0, my = 0, spread = 0, angle = 0;
};

Shape Measure(const Points& p) {
  Shape s;
  for (int i = 0; i < 68; ++i) {
    s.mx += p[std::size_t(2 * i)];
    s.my += p[std::size_t(2 * i + 1)];
  }
  s.mx /= 68;
  s.my /= 68;
  double sum = 0;
  for (int i = 0; i < 68; ++i) {
    const double dx = p[std::size_t(2 * i)] - s.mx, dy = p[std::size_t(2 * i + 1)] - s.my;
    sum += dx * dx + dy * dy;
  }
  s.spread = float(std::sqrt(sum / 68));
  // Eye line: mean of 36..41 (picture left eye) to mean of 42..47.
  float lx = 0, ly = 0, rx = 0, ry = 0;
  for (int i = 36; i < 42; ++i) {
    lx += p[std::size_t(2 * i)];
    ly += p[std::size_t(2 * i + 1)];
    rx += p[std::size_t(2 * (i + 6))];
    ry += p[std::size_t(2 * (i + 6) + 1)];
  }
  s.angle = std::atan2(ry - ly, rx - lx);
  return s;
}

float EyeDistance(const Points& p) {
  float lx = 0, ly = 0, rx = 0, ry = 0;
  for (int i = 36; i < 42; ++i) {
    lx += p[std::size_t(2 * i)] / 6;
    ly += p[std::size_t(2 * i + 1)] / 6;
    rx += p[std::size_t(2 * (i + 6))] / 6;
    ry += p[std::size_t(2 * (i + 6) + 1)] / 6;
  }
  return std::hypot(rx - lx, ry - ly);
}

}  // namespace

struct FaceTracker::Impl {
  Settings settings;
  std::shared_ptr<const dlib::shape_predictor> model;
  dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
  LandmarkSmoother smoother;
  FaceCameraIntrinsics camera;
  bool cameraSet = false;
  bool tracking = false;
  Track track;
  HeadPose lastPose;
  bool havePose = false;
  Step step = Step::None;
  int sinceConfirm = 0;
  cv::Mat reduced, patch, finePatch;

  // Best detector box on the reduced picture, in frame pixels; false when none.
  bool Detect(const cv::Mat& frame, dlib::rectangle& out, double& confidence) {
    double scale = 1.0;
    const cv::Mat* src = &frame;
    if (settings.detectWidth > 0 && frame.cols > settings.detectWidth) {
      scale = double(settings.detectWidth) / frame.cols;
      cv::resize(frame, reduced, cv::Size(), scale, scale, cv::INTER_AREA);
      src = &reduced;
    }
    std::vector<dlib::rect_detection> dets;
    detector(dlib::cv_image<unsigned char>(*src), dets, 0.0);
    if (dets.empty()) return false;
    const dlib::rect_detection* best = &dets[0];
    for (const auto& d : dets)
      if (d.detection_confidence > best->detection_confidence) best = &d;
    const auto& r = best->rect;
    out = dlib::rectangle(long(std::lround(r.left() / scale)), long(std::lround(r.top() / scale)),
                          long(std::lround((r.right() + 1) / scale)) - 1, long(std::lround((r.bottom() + 1) / scale)) - 1);
    confidence = best->detection_confidence;
    return true;
  }

  // Patch pixels to frame pixels for the current track: p_frame = A p_patch + t.
  cv::Matx23d PatchToFrame() const {
    const double f = track.side / kBoxSide;
    const double c = std::cos(track.angle) * f, s = std::sin(track.angle) * f;
    const double h = kPatchSide / 2.0;
    return {c, -s, track.cx - (c * h - s * h), s, c, track.cy - (s * h + c * h)};
  }

  void StartTrack(const dlib::rectangle& box, const Points& pts) {
    const Shape s = Measure(pts);
    const float bcx = float(box.left() + box.right()) / 2, bcy = float(box.top() + box.bottom()) / 2;
    const float side = float(box.width());
    // The offset in the face's upright frame (rotate the picture offset back by the angle).
    const float dx = bcx - s.mx, dy = bcy - s.my;
    const float c = std::cos(s.angle), sn = std::sin(s.angle);
    track.offX = (c * dx + sn * dy) / s.spread;
    track.offY = (-sn * dx + c * dy) / s.spread;
    track.boxPerSpread = side / s.spread;
    track.doubtful = 0;
    Follow(s);
    tracking = true;
    smoother.Reset();
    havePose = false;
  }

  // Carries the box to where the landmarks now are.
  void Follow(const Shape& s) {
    const float c = std::cos(s.angle), sn = std::sin(s.angle);
    const float ox = track.offX * s.spread, oy = track.offY * s.spread;
    track.cx = s.mx + c * ox - sn * oy;
    track.cy = s.my + sn * ox + c * oy;
    track.side = track.boxPerSpread * s.spread;
    track.angle = s.angle;
  }

  // Landmarks of the followed face on its upright patch, and how sure the detector is that
  // a face is still there (when it looks this frame). Where the detector finds the face in
  // the patch, its box places the landmark model, as in the model's training; elsewhere the
  // carried box does.
  void TrackFrame(const cv::Mat& frame, Points& pts, bool confirm, double& confidence) {
    // Patch pixels to frame pixels, for the fine patch (kFine times the size).
    cv::Matx23d toFrame = PatchToFrame();
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) toFrame(r, c) /= kFine;
    cv::warpAffine(frame, finePatch, toFrame, cv::Size(kPatchSide * kFine, kPatchSide * kFine),
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    const long lo = (kPatchSide - kBoxSide) / 2;
    dlib::rectangle box(lo, lo, lo + kBoxSide - 1, lo + kBoxSide - 1);
    confidence = kConfirmed;
    if (confirm) {
      cv::pyrDown(finePatch, patch);
      std::vector<dlib::rect_detection> dets;
      detector(dlib::cv_image<unsigned char>(patch), dets, kDropped);
      confidence = -1e9;
      const double mid = kPatchSide / 2.0;
      for (const auto& d : dets) {
        const auto c = dlib::center(d.rect);
        const double off = std::hypot(c.x() - mid, c.y() - mid);
        const double ratio = double(d.rect.width()) / kBoxSide;
        if (off < 0.35 * kBoxSide && ratio > 0.6 && ratio < 1.6 && d.detection_confidence > confidence) {
          confidence = d.detection_confidence;
          if (confidence >= kConfirmed) box = d.rect;
        }
      }
    }
    const dlib::rectangle fineBox(box.left() * kFine, box.top() * kFine, (box.right() + 1) * kFine - 1,
                                  (box.bottom() + 1) * kFine - 1);
    const auto shape = (*model)(dlib::cv_image<unsigned char>(finePatch), fineBox);
    for (unsigned i = 0; i < 68; ++i) {
      const double px = double(shape.part(i).x()), py = double(shape.part(i).y());
      pts[2 * i] = float(toFrame(0, 0) * px + toFrame(0, 1) * py + toFrame(0, 2));
      pts[2 * i + 1] = float(toFrame(1, 0) * px + toFrame(1, 1) * py + toFrame(1, 2));
    }
  }

  FaceResult Process(const FaceImage& in) {
    FaceResult result;
    result.timestamp = in.timestamp;
    if (!in.Valid()) {
      tracking = false;
      step = Step::Lost;
      return result;
    }
    if (!cameraSet) camera = FaceCameraIntrinsics::ForPicture(in.width, in.height);
    const cv::Mat frame(in.height, in.width, CV_8UC1, const_cast<std::uint8_t*>(in.gray.data()));
    Points raw{};
    if (tracking) {
      double confidence = kConfirmed;
      const bool confirm = ++sinceConfirm >= std::max(1, settings.confirmEvery);
      if (confirm) sinceConfirm = 0;
      TrackFrame(frame, raw, confirm, confidence);
      if (confidence < kDropped) {
        tracking = false;
      } else if (confidence < kConfirmed) {
        tracking = ++track.doubtful <= kMaxDoubtful;
      } else {
        track.doubtful = 0;
      }
      const Shape s = Measure(raw);
      const bool inside = s.mx >= 0 && s.my >= 0 && s.mx < in.width && s.my < in.height;
      if (tracking && (s.spread < kMinSpread || !inside)) tracking = false;
      if (tracking) {
        Follow(s);
        step = Step::Tracked;
      } else {
        step = Step::Lost;
        return result;
      }
    } else {
      dlib::rectangle box;
      double confidence = 0;
      if (!Detect(frame, box, confidence)) {
        step = Step::Searched;
        return result;
      }
      // The landmarks of the detector's box, read from the fine patch of that box.
      track.cx = float(box.left() + box.right()) / 2;
      track.cy = float(box.top() + box.bottom()) / 2;
      track.side = float(box.width());
      track.angle = 0;
      TrackFrame(frame, raw, /*confirm=*/false, confidence);
      if (Measure(raw).spread < kMinSpread) {
        step = Step::Searched;
        return result;
      }
      StartTrack(box, raw);
      sinceConfirm = 0;
      step = Step::Detected;
    }

    Points out = raw;
    if (settings.smoothing) smoother.Apply(out, in.timestamp, EyeDistance(raw));
    result.found = true;
    result.points68 = out;
    SelectFace30(out, result.points30);
    result.box = {track.cx - track.side / 2, track.cy - track.side / 2, track.side, track.side};
    HeadPose pose;
    if (SolveHeadPose(out, camera, havePose ? &lastPose : nullptr, pose)) {
      lastPose = pose;
      havePose = true;
    }
    result.pose = lastPose;
    return result;
  }
};

FaceTracker::FaceTracker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FaceTracker::~FaceTracker() = default;

std::unique_ptr<FaceTracker> FaceTracker::Create(const std::string& modelPath, std::string& error) {
  return Create(modelPath, error, Settings{});
}

std::unique_ptr<FaceTracker> FaceTracker::Create(const std::string& modelPath, std::string& error, Settings settings) {
  auto model = LoadModel(modelPath, error);
  if (!model) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  impl->smoother = LandmarkSmoother(settings.smoother);
  impl->model = std::move(model);
  return std::unique_ptr<FaceTracker>(new FaceTracker(std::move(impl)));
}

std::string FaceTracker::DefaultModelPath() {
  if (const char* env = std::getenv("GLINTMASK_FACE_MODEL"); env && *env) return env;
  return "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
}

FaceResult FaceTracker::Process(const FaceImage& frame) { return impl_->Process(frame); }

void FaceTracker::Reset() {
  impl_->tracking = false;
  impl_->havePose = false;
  impl_->smoother.Reset();
  impl_->step = Step::None;
}

void FaceTracker::SetCamera(const FaceCameraIntrinsics& camera) {
  impl_->camera = camera;
  impl_->cameraSet = camera.fx > 0 && camera.fy > 0;
}

FaceTracker::Step FaceTracker::lastStep() const { return impl_->step; }

bool FaceTracker::DetectOnly(const FaceImage& frame, FaceBox& box) {
  if (!frame.Valid()) return false;
  const cv::Mat m(frame.height, frame.width, CV_8UC1, const_cast<std::uint8_t*>(frame.gray.data()));
  dlib::rectangle r;
  double confidence = 0;
  if (!impl_->Detect(m, r, confidence)) return false;
  box = {float(r.left()), float(r.top()), float(r.width()), float(r.height())};
  return true;
}

}  // namespace rt
