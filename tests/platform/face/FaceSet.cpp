/*
 * Builds test frames on demand from photos loaded once by the constructor. Plan lays out numbered
 * clips, and Frame finds the clip holding a frame number and derives placement and camera faults
 * from seeds, while Render takes both from the caller. Both then go through Impl::Compose, which
 * warps a background, lays the face over it, carries the marked points through the same matrix and
 * degrades the pixels last. The two measuring functions at the end compare tracker output with
 * those carried points.
 */
#include "FaceSet.h"

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

namespace facetest {

namespace {

// The eye fields come from landmarks 36 and 45, the outer eye corners, in the photo's own pixels;
// Compose uses them to undo the photo's scale and tilt.
struct FacePhoto {
  cv::Mat bgr;
  std::vector<RefPoint> points;
  cv::Point2f eyeMid;
  float eyeSpan = 1, eyeAngle = 0;
};

const RefPoint* Find(const std::vector<RefPoint>& pts, int landmark) {
  for (const auto& p : pts)
    if (p.landmark == landmark) return &p;
  return nullptr;
}

cv::Mat ReadPicture(const std::string& path) {
  cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
  if (m.empty()) throw std::runtime_error("cannot read picture " + path);
  return m;
}

// One step of a clip, made from the frame's own seed so any frame can be made alone.
struct ClipPlan {
  // A face of -1 marks a gap clip that shows its background alone.
  int face = -1;
  int background = 0;
  int first = 0, count = 0;
  unsigned seed = 0;
};

}  // namespace

struct FaceSet::Impl {
  std::vector<FacePhoto> faces;
  std::vector<cv::Mat> backgrounds;
  std::vector<ClipPlan> clips;
  int total = 0;

  // Background photo scaled to cover the frame, panned by `pan` (0..1 each way).
  cv::Mat Background(int index, int width, int height, float panX, float panY, float zoom) const {
    const cv::Mat& src = backgrounds[std::size_t(index) % backgrounds.size()];
    // The larger ratio makes the picture cover both sides. A 1000x500 source in a 640x480 frame
    // gives max(0.64, 0.96) = 0.96, leaving 320 spare pixels across and none down; a zoom of 1.2
    // raises that to 512 and 96, so panning can move both ways.
    const double s = std::max(double(width) / src.cols, double(height) / src.rows) * zoom;
    const double spareX = src.cols * s - width, spareY = src.rows * s - height;
    cv::Matx23d m(s, 0, -spareX * panX, 0, s, -spareY * panY);
    cv::Mat out;
    cv::warpAffine(src, out, m, cv::Size(width, height), cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return out;
  }

  SetFrame Compose(int face, int background, const Placement& where, const Degradation& how, int width, int height,
                   float panX, float panY, float zoom) const {
    SetFrame f;
    cv::Mat frame = Background(background, width, height, panX, panY, zoom);
    f.placement = where;
    f.degradation = how;
    if (face >= 0) {
      const FacePhoto& photo = faces[std::size_t(face) % faces.size()];
      const double s = where.eyeSpan / photo.eyeSpan;
      // Subtracting the photo's own tilt makes the roll absolute: eyes already tilted 5 degrees
      // and a wanted roll of 20 turn the photo by 15.
      const double a = where.rollDeg * CV_PI / 180.0 - photo.eyeAngle;
      const double c = std::cos(a) * s, sn = std::sin(a) * s;
      // The translation is the target minus the rotated and scaled eye midpoint, so that midpoint
      // lands exactly on (where.x, where.y).
      const cv::Matx23d m(c, -sn, where.x - (c * photo.eyeMid.x - sn * photo.eyeMid.y), sn, c,
                          where.y - (sn * photo.eyeMid.x + c * photo.eyeMid.y));
      // The transparent border keeps the background wherever the photo does not reach, so the
      // frame must already hold it.
      cv::warpAffine(photo.bgr, frame, m, frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
      f.hasFace = true;
      f.source = face % int(faces.size());
      for (const auto& p : photo.points) {
        f.reference.push_back({p.landmark, float(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2)),
                               float(m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2))});
      }
    }
    // Degrading changes pixel values but moves nothing, so the reference points computed above
    // still hold.
    Degrade(frame, how);
    f.bgr.assign(frame.data, frame.data + frame.total() * frame.elemSize());
    f.image = rt::FaceImage::FromBgr(frame.data, frame.cols, frame.rows);
    return f;
  }

  static void Degrade(cv::Mat& frame, const Degradation& how) {
    if (how.blurSigma > 0) cv::GaussianBlur(frame, frame, cv::Size(), how.blurSigma);
    if (how.gain != 1 || how.bias != 0 || how.noiseSigma > 0) {
      cv::Mat f;
      // Working in floats lets gain, bias and signed noise add up before the conversion back to 8
      // bits clamps them to 0..255.
      frame.convertTo(f, CV_32FC3, how.gain, how.bias);
      if (how.noiseSigma > 0) {
        cv::Mat noise(f.size(), f.type());
        // The generator state depends only on the noise and bias settings, so equal settings
        // repeat the same noise pattern: noise 3 with bias 0 gives 4660 + 3000 = 7660.
        cv::theRNG().state = 0x1234u + unsigned(how.noiseSigma * 1000 + how.bias * 7);
        cv::randn(noise, 0, how.noiseSigma);
        f += noise;
      }
      f.convertTo(frame, CV_8UC3);
    }
    if (how.jpegQuality > 0) {
      std::vector<unsigned char> bytes;
      cv::imencode(".jpg", frame, bytes, {cv::IMWRITE_JPEG_QUALITY, how.jpegQuality});
      frame = cv::imdecode(bytes, cv::IMREAD_COLOR);
    }
  }
};

FaceSet::FaceSet(const std::string& referenceJson) : impl_(std::make_unique<Impl>()) {
  std::ifstream in(referenceJson);
  if (!in) throw std::runtime_error("cannot read " + referenceJson);
  const auto doc = nlohmann::json::parse(in);
  for (const auto& f : doc.at("faces")) {
    FacePhoto photo;
    photo.bgr = ReadPicture(f.at("file").get<std::string>());
    for (const auto& [key, xy] : f.at("points").items())
      photo.points.push_back({std::stoi(key), xy.at(0).get<float>(), xy.at(1).get<float>()});
    const RefPoint* l = Find(photo.points, 36);
    const RefPoint* r = Find(photo.points, 45);
    if (!l || !r) throw std::runtime_error("reference lacks the outer eye corners");
    photo.eyeMid = {(l->x + r->x) / 2, (l->y + r->y) / 2};
    photo.eyeSpan = std::hypot(r->x - l->x, r->y - l->y);
    photo.eyeAngle = std::atan2(r->y - l->y, r->x - l->x);
    impl_->faces.push_back(std::move(photo));
  }
  for (const auto& b : doc.at("backgrounds")) impl_->backgrounds.push_back(ReadPicture(b.get<std::string>()));
  // Compose takes indices modulo these list sizes, so neither list may be empty.
  if (impl_->faces.empty() || impl_->backgrounds.empty()) throw std::runtime_error("reference file has no pictures");
}

FaceSet::~FaceSet() = default;

std::string FaceSet::DefaultReference() { return GLINTMASK_FACE_REFERENCE; }

int FaceSet::faceCount() const { return int(impl_->faces.size()); }
int FaceSet::backgroundCount() const { return int(impl_->backgrounds.size()); }

// Replaces any earlier plan. Clips are laid end to end: with 2 faces, 60 face frames and 40 gap
// frames, they start at 0, 60, 100 and 160. The background counter advances on gaps too, so
// neighbouring clips differ when there are several backgrounds.
void FaceSet::Plan(int clipsPerFace, int clipFrames, int gapFrames, unsigned seed) {
  impl_->clips.clear();
  std::mt19937 rng(seed);
  int at = 0;
  int bg = 0;
  for (int c = 0; c < clipsPerFace; ++c) {
    for (int face = 0; face < faceCount(); ++face) {
      impl_->clips.push_back({face, bg++ % backgroundCount(), at, clipFrames, unsigned(rng())});
      at += clipFrames;
      impl_->clips.push_back({-1, bg++ % backgroundCount(), at, gapFrames, unsigned(rng())});
      at += gapFrames;
    }
  }
  impl_->total = at;
}

int FaceSet::size() const { return impl_->total; }

// Needs Plan first; with no clips, or with k outside 0..size()-1, it throws std::out_of_range.
SetFrame FaceSet::Frame(int k, double fps) const {
  const ClipPlan* clip = nullptr;
  for (const auto& c : impl_->clips)
    if (k >= c.first && k < c.first + c.count) clip = &c;
  if (!clip) throw std::out_of_range("frame outside the set");
  // Runs from 0 on the clip's first frame to 1 on its last; the max avoids dividing by zero in a
  // one-frame clip.
  const double u = double(k - clip->first) / std::max(1, clip->count - 1);
  // The clip's path: smooth sweeps with phases of the clip's own.
  std::mt19937 clipRng(clip->seed);
  std::uniform_real_distribution<double> phase(0, 2 * CV_PI);
  const double p1 = phase(clipRng), p2 = phase(clipRng), p3 = phase(clipRng), p4 = phase(clipRng);
  // The ranges keep the eye midpoint within x 170..470 and y 180..280, with roll up to 30 degrees
  // either way and an eye span of 60..120 pixels.
  Placement where;
  where.x = float(320 + 150 * std::sin(2 * CV_PI * u + p1));
  where.y = float(230 + 50 * std::sin(2 * CV_PI * 1.5 * u + p2));
  where.rollDeg = float(30 * std::sin(2 * CV_PI * 1.25 * u + p3));
  where.eyeSpan = float(90 + 30 * std::sin(2 * CV_PI * u + p4));
  // Each frame's camera faults drawn from the frame's own seed.
  std::mt19937 rng(clip->seed ^ unsigned(k * 2654435761u));
  std::uniform_real_distribution<float> uni(0, 1);
  Degradation how;
  const float blurs[] = {0.0f, 0.8f, 1.5f, 2.2f};
  // The order of the draws is part of the set: adding or moving one changes the faults that follow
  // it. Blur comes from four fixed values, which lets results be grouped by exact blur.
  how.blurSigma = blurs[rng() % 4];
  how.noiseSigma = 2 + 6 * uni(rng);
  how.gain = 0.7f + 0.5f * uni(rng);
  how.bias = -25 + 50 * uni(rng);
  how.jpegQuality = 60 + int(rng() % 31);
  const float panX = float(0.5 + 0.5 * std::sin(2 * CV_PI * u + p2));
  const float panY = float(0.5 + 0.5 * std::cos(2 * CV_PI * u + p1));
  SetFrame f = impl_->Compose(clip->face, clip->background, where, how, 640, 480, panX, panY, 1.2f);
  f.image.timestamp = k / fps;
  return f;
}

SetFrame FaceSet::Render(int face, int background, const Placement& where, const Degradation& how, int width,
                         int height) const {
  return impl_->Compose(face, background, where, how, width, height, 0.5f, 0.5f, 1.0f);
}

bool WriteVideo(const std::string& path, const std::vector<SetFrame>& frames, double fps) {
  if (frames.empty()) return false;
  const int w = frames[0].image.width, h = frames[0].image.height;
  cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, cv::Size(w, h));
  if (!writer.isOpened()) return false;
  for (const auto& f : frames) {
    // Frames of another size stop the writing, leaving the earlier ones already handed to the
    // writer.
    if (f.image.width != w || f.image.height != h) return false;
    writer.write(cv::Mat(h, w, CV_8UC3, const_cast<unsigned char*>(f.bgr.data())));
  }
  return true;
}

// Each landmark must be 0..67, since it indexes the interleaved x, y pairs directly. An empty
// reference gives 0.
double MeanPointError(const rt::FaceResult& found, const std::vector<RefPoint>& reference) {
  if (reference.empty()) return 0;
  double sum = 0;
  for (const auto& p : reference) {
    const auto i = std::size_t(p.landmark);
    sum += std::hypot(found.points68[2 * i] - p.x, found.points68[2 * i + 1] - p.y);
  }
  return sum / double(reference.size());
}

double ReferenceEyeDistance(const std::vector<RefPoint>& reference) {
  const RefPoint *a = Find(reference, 36), *b = Find(reference, 39), *c = Find(reference, 42), *d = Find(reference, 45);
  if (!a || !b || !c || !d) return 0;
  // Half the difference of the corner sums equals the difference of the eye midpoints: corners at
  // x 100, 130, 170 and 200 on a level line give 185 - 115 = 70, less than the outer-corner span
  // of 100.
  return std::hypot((c->x + d->x - a->x - b->x) / 2, (c->y + d->y - a->y - b->y) / 2);
}

}  // namespace facetest
