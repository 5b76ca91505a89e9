/*
 * Delivers camera frames from V4L2 webcams, video files, picture folders and composed synthetic
 * scenes, and converts between CameraFrame and cv::Mat. The Open functions always return a source;
 * one that could not open says so through IsOpen and Error instead of throwing. Read then takes
 * the next picture, brings it to the size fixed at opening where needed, and hands out a frame
 * with its own copy of the pixels, its number and its time. The sources take no locks, so calls on
 * one source must be serialized by the caller.
 */
#include "platform/capture/CameraSource.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <opencv2/imgproc.hpp>

#include "platform/capture/CameraFrameCv.h"
#include "platform/capture/VideoIoModule.h"
#include "platform/runtime/Log.h"

namespace rt {

namespace fs = std::filesystem;

CameraFrame MakeCameraFrame(int width, int height, double timestamp, std::int64_t index) {
  CameraFrame f;
  // Clamped before ByteSize multiplies: a negative size would turn into a huge unsigned one.
  f.width = std::max(0, width);
  f.height = std::max(0, height);
  f.pixels = std::make_shared<const std::vector<std::uint8_t>>(f.ByteSize(), std::uint8_t{0});
  f.timestamp = timestamp;
  f.index = index;
  return f;
}

CameraFrame FrameFromMat(const cv::Mat& bgr, double timestamp, std::int64_t index) {
  CameraFrame f;
  if (bgr.empty()) return f;
  cv::Mat m;
  // This only shares the caller's pixels; the copy further down makes the frame independent of
  // them.
  if (bgr.type() == CV_8UC3) m = bgr;
  else if (bgr.type() == CV_8UC1) cv::cvtColor(bgr, m, cv::COLOR_GRAY2BGR);
  else if (bgr.type() == CV_8UC4) cv::cvtColor(bgr, m, cv::COLOR_BGRA2BGR);
  else {
    cv::Mat eight;
    // 16-bit values are divided by 256, so 32768 becomes 128 and 65535 saturates at 255. Other
    // depths keep their values and are expected to lie in 0..255 already.
    bgr.convertTo(eight, CV_8U, bgr.depth() == CV_16U ? 1.0 / 256 : 1.0);
    return FrameFromMat(eight, timestamp, index);
  }
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(m.cols) * std::size_t(m.rows) * 3);
  // A Mat laid over the vector: its size and type match, so copyTo writes straight into the bytes
  // instead of allocating. This also packs the rows if the source has padding between them.
  cv::Mat dst(m.rows, m.cols, CV_8UC3, bytes->data());
  m.copyTo(dst);
  f.width = m.cols;
  f.height = m.rows;
  f.pixels = std::move(bytes);
  f.timestamp = timestamp;
  f.index = index;
  return f;
}

cv::Mat MatView(const CameraFrame& frame) {
  if (frame.Empty()) return {};
  // The Mat does not keep the pixels alive, so the frame (or another owner of them) must outlast
  // it. cv::Mat has no read-only form, hence the cast; writing through it would change pixels that
  // other holders of the frame share.
  return cv::Mat(frame.height, frame.width, CV_8UC3, const_cast<std::uint8_t*>(frame.Data()));
}

const char* FocusModeName(FocusMode mode) {
  switch (mode) {
    case FocusMode::ContinuousAuto: return "continuous auto-focus";
    case FocusMode::TriggerAuto: return "triggered auto-focus";
    case FocusMode::Fixed: return "fixed focus";
    case FocusMode::Infinity: return "infinity focus";
    case FocusMode::Macro: return "macro focus";
  }
  return "?";
}

CameraFrame LoadPictureFrame(const fs::path& file, std::string* error) {
  try {
    cv::Mat m = videoio::ImRead(file.string(), cv::IMREAD_COLOR);
    if (m.empty()) {
      // An empty picture can also mean that the video module is missing, and then its own error is
      // the useful message.
      if (error) *error = videoio::Available() ? "cannot decode " + file.string() : videoio::Error();
      return {};
    }
    // A lone picture has no place in a stream, hence index -1; PictureFolderSource sets its own
    // number and time.
    return FrameFromMat(m, 0, -1);
  } catch (const cv::Exception& e) {
    if (error) *error = "cannot decode " + file.string() + ": " + e.what();
    return {};
  }
}

bool SavePictureFrame(const CameraFrame& frame, const fs::path& file) {
  if (frame.Empty()) return false;
  try {
    return videoio::ImWrite(file.string(), MatView(frame));
  } catch (const cv::Exception&) {
    return false;
  }
}

namespace {

// Files, folders and synthetic scenes have a fixed focus: they refuse continuous focus and
// take a triggered focus as a no-op, as a fixed-focus camera does.
bool FixedFocusAnswer(FocusMode mode) { return mode == FocusMode::Fixed || mode == FocusMode::TriggerAuto; }

// Why nothing could be opened when the video module itself is missing.
std::string ModuleNote() { return videoio::Available() ? std::string() : " (" + videoio::Error() + ")"; }

// A V4L2 device that can be let go and taken back. Suspend releases it and Resume opens it again
// with the size and rate first asked for, while frame numbers and timestamps run on. Only a
// suspended source is reopened: after a failed read open_ is false, Suspend does nothing, and
// Resume just answers false.
class WebcamSource final : public CameraSource {
 public:
  WebcamSource(int index, int width, int height, double fps)
      : index_(index), askedWidth_(width), askedHeight_(height), askedFps_(fps) {
    Open();
  }
  void Suspend() override {
    if (!open_) return;
    try {
      capture_.release();
    } catch (const cv::Exception& e) {
      Log::Warning(Describe() + ": " + e.what());
    }
    // Set even when the release threw, so no further reads reach the device.
    open_ = false;
    suspended_ = true;
  }
  bool Resume() override {
    if (!suspended_) return open_;
    suspended_ = false;
    // Open may overwrite focus_ with what the device reports, so the mode in use before Suspend is
    // kept here and put back if it differs.
    const FocusMode focus = focus_;
    Open();
    if (open_ && focus != focus_) SetFocusMode(focus);
    return open_;
  }
  SourceKind Kind() const override { return SourceKind::Webcam; }
  std::string Describe() const override { return "webcam " + std::to_string(index_); }
  bool IsOpen() const override { return open_; }
  std::string Error() const override { return error_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Fps() const override { return fps_; }
  ReadStatus Read(CameraFrame& out) override {
    if (!open_) return ReadStatus::Failed;
    try {
      cv::Mat m;
      if (!capture_.read(m) || m.empty()) {
        error_ = Describe() + " delivered no frame";
        // One failed read closes the source; later reads answer Failed without touching the
        // device.
        open_ = false;
        return ReadStatus::Failed;
      }
      const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      // A driver may deliver another size than it reported; scaling keeps each frame at Width() x
      // Height().
      if (m.cols != width_ || m.rows != height_) cv::resize(m, m, cv::Size(width_, height_));
      // next_ is not reset by Open, so numbers stay unique across a Suspend.
      out = FrameFromMat(m, t, next_++);
      return ReadStatus::Frame;
    } catch (const cv::Exception& e) {
      error_ = Describe() + " failed: " + e.what();
      open_ = false;
      return ReadStatus::Failed;
    }
  }
  // Asks the driver for a mode and records it in focus_ only once the needed settings were
  // accepted. On false, CurrentFocusMode still names the earlier mode, though the device may have
  // taken part of the change.
  bool SetFocusMode(FocusMode mode) override {
    if (!open_) return false;
    try {
      switch (mode) {
        case FocusMode::ContinuousAuto:
          // The setting is read back, so a driver that accepts it without keeping it counts as a
          // refusal.
          if (!capture_.set(cv::CAP_PROP_AUTOFOCUS, 1) || capture_.get(cv::CAP_PROP_AUTOFOCUS) <= 0) return false;
          break;
        case FocusMode::TriggerAuto:
          // V4L2 has no one-shot focus; switching auto-focus on and off again focuses once.
          if (!capture_.set(cv::CAP_PROP_AUTOFOCUS, 1)) return false;
          capture_.set(cv::CAP_PROP_AUTOFOCUS, 0);
          break;
        case FocusMode::Fixed:
          // The answer is ignored: a camera without an auto-focus control is fixed already.
          capture_.set(cv::CAP_PROP_AUTOFOCUS, 0);
          break;
        case FocusMode::Infinity:
        case FocusMode::Macro:
          // Auto-focus has to be off first, or it would go on moving the lens away from the
          // position set next.
          if (!capture_.set(cv::CAP_PROP_AUTOFOCUS, 0)) return false;
          if (!capture_.set(cv::CAP_PROP_FOCUS, mode == FocusMode::Infinity ? 0 : 255)) return false;
          break;
      }
      focus_ = mode;
      return true;
    } catch (const cv::Exception&) {
      return false;
    }
  }
  FocusMode CurrentFocusMode() const override { return focus_; }

 private:
  // Opens the device at the size and rate asked for (also again after Suspend).
  void Open() {
    const int index = index_, width = askedWidth_, height = askedHeight_;
    const double fps = askedFps_;
    error_.clear();
    try {
      // The index is tested first, so a negative one never reaches OpenCV.
      if (index < 0 || !capture_.open(index, cv::CAP_V4L2)) {
        error_ = "cannot open webcam " + std::to_string(index) + ModuleNote();
        return;
      }
      capture_.set(cv::CAP_PROP_FRAME_WIDTH, width);
      capture_.set(cv::CAP_PROP_FRAME_HEIGHT, height);
      capture_.set(cv::CAP_PROP_FPS, fps);
      // The driver may settle on other values than those asked for, so the real ones are read
      // back: asking for 1920 x 1080 and getting 1280 x 720 makes width_ 1280.
      width_ = int(capture_.get(cv::CAP_PROP_FRAME_WIDTH));
      height_ = int(capture_.get(cv::CAP_PROP_FRAME_HEIGHT));
      fps_ = capture_.get(cv::CAP_PROP_FPS);
      // Written as a negation so that NaN falls back to the asked rate as well as 0.
      if (!(fps_ > 0)) fps_ = fps;
      if (width_ <= 0 || height_ <= 0) {
        error_ = "webcam " + std::to_string(index) + " reports no picture size";
        // Gives the device back, since a source that is not open has no use for it.
        capture_.release();
        return;
      }
      open_ = true;
      // Timestamps run on from the first opening across a Suspend.
      if (start_ == std::chrono::steady_clock::time_point{}) start_ = std::chrono::steady_clock::now();
      // Continuous auto-focus is the default of most webcams that can focus at all.
      if (capture_.get(cv::CAP_PROP_AUTOFOCUS) > 0) focus_ = FocusMode::ContinuousAuto;
    } catch (const cv::Exception& e) {
      error_ = "cannot open webcam " + std::to_string(index) + ": " + e.what();
    }
  }

  int index_;
  // The size requested, kept apart from width_ and height_, which hold what the driver granted.
  int askedWidth_, askedHeight_;
  double askedFps_;
  // True only between a Suspend that closed an open device and the next Resume.
  bool suspended_ = false;
  videoio::VideoCaptureHandle capture_;
  bool open_ = false;
  std::string error_;
  int width_ = 0, height_ = 0;
  double fps_ = 0;
  std::int64_t next_ = 0;
  FocusMode focus_ = FocusMode::Fixed;
  // The default value means never opened; Open sets it once.
  std::chrono::steady_clock::time_point start_;
};

// Reads a video file once from front to back. Numbers and times come from counting the frames
// read, not from the container's timestamps.
class VideoFileSource final : public CameraSource {
 public:
  explicit VideoFileSource(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    // The error_code overload reports an unreadable path as false instead of throwing.
    if (!fs::is_regular_file(file_, ec)) {
      error_ = "no video file " + file_.string();
      return;
    }
    try {
      // FFmpeg is tried first, and any other backend OpenCV has only if that fails.
      if (!capture_.open(file_.string(), cv::CAP_FFMPEG) && !capture_.open(file_.string(), cv::CAP_ANY)) {
        error_ = "cannot open video file " + file_.string() + ModuleNote();
        return;
      }
      width_ = int(capture_.get(cv::CAP_PROP_FRAME_WIDTH));
      height_ = int(capture_.get(cv::CAP_PROP_FRAME_HEIGHT));
      fps_ = capture_.get(cv::CAP_PROP_FPS);
      // Read divides by the rate, so zero, NaN and absurd values are replaced by 30.
      if (!(fps_ > 0 && fps_ < 1000)) fps_ = 30;
      count_ = std::int64_t(capture_.get(cv::CAP_PROP_FRAME_COUNT));
      // -1 stands for an unknown length, as some containers state none.
      if (count_ <= 0) count_ = -1;
      if (width_ <= 0 || height_ <= 0) {
        error_ = "video file " + file_.string() + " has no picture";
        return;
      }
      open_ = true;
    } catch (const cv::Exception& e) {
      error_ = "cannot open video file " + file_.string() + ": " + e.what();
    }
  }
  SourceKind Kind() const override { return SourceKind::VideoFile; }
  std::string Describe() const override { return "video file " + file_.string(); }
  bool IsOpen() const override { return open_; }
  std::string Error() const override { return error_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Fps() const override { return fps_; }
  std::int64_t FrameCount() const override { return count_; }
  ReadStatus Read(CameraFrame& out) override {
    if (!open_) return failed_ || !error_.empty() ? ReadStatus::Failed : ReadStatus::Ended;
    if (ended_) return ReadStatus::Ended;
    try {
      cv::Mat m;
      if (!capture_.read(m) || m.empty()) {
        // VideoCapture does not tell a decoding error from the end, so both count as the end here.
        // The flag makes it final while IsOpen stays true.
        ended_ = true;
        return ReadStatus::Ended;
      }
      if (m.cols != width_ || m.rows != height_) cv::resize(m, m, cv::Size(width_, height_));
      // Frame 45 at 30 frames per second gets the time 1.5 s.
      out = FrameFromMat(m, double(next_) / fps_, next_);
      ++next_;
      return ReadStatus::Frame;
    } catch (const cv::Exception& e) {
      error_ = Describe() + " failed: " + e.what();
      failed_ = true;
      open_ = false;
      return ReadStatus::Failed;
    }
  }
  bool SetFocusMode(FocusMode mode) override { return open_ && FixedFocusAnswer(mode); }
  FocusMode CurrentFocusMode() const override { return FocusMode::Fixed; }

 private:
  fs::path file_;
  videoio::VideoCaptureHandle capture_;
  bool open_ = false, ended_ = false, failed_ = false;
  std::string error_;
  int width_ = 0, height_ = 0;
  double fps_ = 30;
  std::int64_t count_ = -1, next_ = 0;
};

// Judges by the extension alone, in any letter case, so "A.JPG" passes; whether the file decodes
// shows only on loading.
bool IsPictureFile(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  static const char* const kExt[] = {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".webp", ".ppm", ".pgm"};
  return std::any_of(std::begin(kExt), std::end(kExt), [&](const char* e) { return ext == e; });
}

// Plays the pictures of one folder, without subfolders, as a stream. The file list is fixed at
// opening; the pictures are loaded one by one in Read, so a long folder does not fill memory.
class PictureFolderSource final : public CameraSource {
 public:
  PictureFolderSource(fs::path dir, double fps) : dir_(std::move(dir)), fps_(fps > 0 ? fps : 30) {
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) {
      error_ = "no picture folder " + dir_.string();
      return;
    }
    // Both the iterator and increment report through ec, so a folder that becomes unreadable ends
    // the listing instead of throwing.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && IsPictureFile(it->path())) files_.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes runs repeat. The order is by characters, not
    // by value: "10.png" comes before "9.png", so numbers need leading zeros.
    std::sort(files_.begin(), files_.end());
    // The size of the first readable picture sets the frame size.
    for (std::size_t i = 0; i < files_.size() && width_ == 0; ++i) {
      CameraFrame f = LoadPictureFrame(files_[i]);
      if (!f.Empty()) {
        width_ = f.width;
        height_ = f.height;
      }
    }
    if (width_ == 0) {
      error_ = "no readable picture in " + dir_.string();
      return;
    }
    open_ = true;
  }
  SourceKind Kind() const override { return SourceKind::PictureFolder; }
  std::string Describe() const override { return "picture folder " + dir_.string(); }
  bool IsOpen() const override { return open_; }
  std::string Error() const override { return error_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Fps() const override { return fps_; }
  // Counts files, including those that Read will skip, so fewer frames may be delivered.
  std::int64_t FrameCount() const override { return std::int64_t(files_.size()); }
  ReadStatus Read(CameraFrame& out) override {
    if (!open_) return ReadStatus::Failed;
    // A picture that cannot be decoded is skipped: the frame numbers stay those of the
    // files, so frame k is always the k-th file.
    while (next_ < files_.size()) {
      // Advanced before loading, so a broken file is passed over once and not tried again.
      const std::size_t k = next_++;
      std::string why;
      CameraFrame f = LoadPictureFrame(files_[k], &why);
      if (f.Empty()) {
        Log::Warning("camera: skipping " + why);
        continue;
      }
      if (f.width != width_ || f.height != height_) {
        cv::Mat scaled;
        // Stretches to the frame size without keeping the proportions; area averaging avoids
        // aliasing when shrinking.
        cv::resize(MatView(f), scaled, cv::Size(width_, height_), 0, 0, cv::INTER_AREA);
        f = FrameFromMat(scaled, 0, 0);
      }
      f.index = std::int64_t(k);
      // With file 5 broken, frame 4 is followed by frame 6, at 6 / 30 = 0.2 s: the gap stays
      // visible in number and time.
      f.timestamp = double(k) / fps_;
      out = std::move(f);
      return ReadStatus::Frame;
    }
    return ReadStatus::Ended;
  }
  bool SetFocusMode(FocusMode mode) override { return open_ && FixedFocusAnswer(mode); }
  FocusMode CurrentFocusMode() const override { return FocusMode::Fixed; }

 private:
  fs::path dir_;
  double fps_;
  std::vector<fs::path> files_;
  std::size_t next_ = 0;
  bool open_ = false;
  std::string error_;
  int width_ = 0, height_ = 0;
};

// Composes each frame by drawing the cards for that frame number over a fixed background. A
// picture depends only on the scene and the number, so runs repeat as long as cardsAt answers the
// same for the same number.
class SyntheticSource final : public CameraSource {
 public:
  explicit SyntheticSource(SyntheticScene scene) : scene_(std::move(scene)) {
    if (scene_.background.Empty()) error_ = "synthetic scene without a background";
    if (!(scene_.fps > 0)) scene_.fps = 30;
  }
  SourceKind Kind() const override { return SourceKind::Synthetic; }
  std::string Describe() const override { return "synthetic scene"; }
  // The background check in the constructor is the only source of an error, so an empty error_
  // doubles as the open flag.
  bool IsOpen() const override { return error_.empty(); }
  std::string Error() const override { return error_; }
  int Width() const override { return scene_.background.width; }
  int Height() const override { return scene_.background.height; }
  double Fps() const override { return scene_.fps; }
  std::int64_t FrameCount() const override { return scene_.frameCount; }
  CameraIntrinsics KnownIntrinsics() const override { return scene_.intrinsics; }
  ReadStatus Read(CameraFrame& out) override {
    if (!IsOpen()) return ReadStatus::Failed;
    // A negative frameCount means the scene never ends.
    if (scene_.frameCount >= 0 && next_ >= scene_.frameCount) return ReadStatus::Ended;
    // MatView shares the background's pixels; without the clone, the cards of one frame would stay
    // in the background of the next.
    cv::Mat canvas = MatView(scene_.background).clone();
    if (scene_.cardsAt) {
      // Drawn in the order given, so a later card covers an earlier one.
      for (const SyntheticCard& card : scene_.cardsAt(next_)) DrawCard(canvas, card);
    }
    out = FrameFromMat(canvas, double(next_) / scene_.fps, next_);
    ++next_;
    return ReadStatus::Frame;
  }
  bool SetFocusMode(FocusMode mode) override { return IsOpen() && FixedFocusAnswer(mode); }
  FocusMode CurrentFocusMode() const override { return FocusMode::Fixed; }

 private:
  static void DrawCard(cv::Mat& canvas, const SyntheticCard& card) {
    if (card.picture.Empty()) return;
    const cv::Mat pic = MatView(card.picture);
    // The picture's outer pixel edges map to the card's corners.
    const float w = float(pic.cols), h = float(pic.rows);
    // Pixel centres sit at integers, so a picture 100 wide spans -0.5 to 99.5. The order is top
    // left, top right, bottom right, bottom left, and card.corners must follow it.
    const cv::Point2f src[4] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i) dst[i] = {card.corners[std::size_t(i)].x, card.corners[std::size_t(i)].y};
    WarpInto(canvas, pic, cv::getPerspectiveTransform(src, dst));
  }

  SyntheticScene scene_;
  std::int64_t next_ = 0;
  std::string error_;
};

}  // namespace

// Warps the picture and a white mask of the same size through one homography, then blends by the
// mask: where it is 0 the canvas shows through, where it is 255 the picture replaces it.
void WarpInto(cv::Mat& canvas, const cv::Mat& picture, const cv::Mat& homography) {
  cv::Mat warped, mask;
  cv::warpPerspective(picture, warped, homography, canvas.size(), cv::INTER_AREA, cv::BORDER_CONSTANT);
  // Supersampled coverage gives the card's outline a soft, anti-aliased edge as a lens would.
  cv::Mat ones(picture.rows, picture.cols, CV_8UC1, cv::Scalar(255));
  // Interpolating against the zero border gives in-between values along the outline, which act as
  // the share of the pixel covered.
  cv::warpPerspective(ones, mask, homography, canvas.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
  cv::Mat a;
  // Brings the mask to 0..1: a value of 51 becomes 0.2, so that pixel ends up as 0.2 of the warped
  // picture plus 0.8 of the canvas.
  mask.convertTo(a, CV_32F, 1.0 / 255);
  cv::Mat a3;
  // mul works element by element, so each colour channel needs its own copy of the weight.
  cv::cvtColor(a, a3, cv::COLOR_GRAY2BGR);
  cv::Mat cf, wf;
  canvas.convertTo(cf, CV_32FC3);
  warped.convertTo(wf, CV_32FC3);
  // The three ones matter: a plain 1 would become a Scalar with only its first channel set, and
  // green and blue-red weights would go wrong.
  cv::Mat out = wf.mul(a3) + cf.mul(cv::Scalar(1, 1, 1) - a3);
  out.convertTo(canvas, CV_8UC3);
}

std::unique_ptr<CameraSource> OpenWebcam(int index, int width, int height, double fps) {
  return std::make_unique<WebcamSource>(index, width, height, fps);
}

std::unique_ptr<CameraSource> OpenVideoFile(const fs::path& file) { return std::make_unique<VideoFileSource>(file); }

std::unique_ptr<CameraSource> OpenPictureFolder(const fs::path& dir, double fps) {
  return std::make_unique<PictureFolderSource>(dir, fps);
}

std::unique_ptr<CameraSource> OpenSyntheticSource(SyntheticScene scene) {
  return std::make_unique<SyntheticSource>(std::move(scene));
}

// Places a flat card, centred on its local origin, by the pose and projects its corners in the
// order DrawCard expects. Head on at z = 4, a card 2 wide seen with fx = 400 and cx = 319.5 spans
// x = 219.5 to 419.5. A corner at or behind the lens lands on the principal point, so the outline
// is only meaningful with the whole card in front.
std::array<Point2f, 4> ProjectCardCorners(const CameraIntrinsics& k, const Pose3& pose, double width, double height) {
  const double hw = width / 2, hh = height / 2;
  const std::array<std::array<double, 3>, 4> local = {{{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}}};
  std::array<Point2f, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = pose.Apply(local[i]);
    out[i] = k.Project(c[0], c[1], c[2]);
  }
  return out;
}

std::vector<CameraDevice> ListCameraDevices() {
  std::vector<CameraDevice> devices;
  std::error_code ec;
  for (int i = 0; i < 64; ++i) {
    const fs::path node = "/dev/video" + std::to_string(i);
    // Device numbers can have gaps, so a missing node does not end the search.
    if (!fs::exists(node, ec)) continue;
    CameraDevice d;
    d.index = i;
    d.name = node.string();
    // The kernel's name for the device, e.g. "Integrated Camera: Integrated C".
    std::ifstream nameFile("/sys/class/video4linux/video" + std::to_string(i) + "/name");
    std::string label;
    // Without a readable label the name stays the bare node path.
    if (nameFile && std::getline(nameFile, label) && !label.empty()) d.name += " (" + label + ")";
    std::string lower = label;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A guess from words in the label, tested in this order: one with both "front" and "rear"
    // counts as Front. A label with none of the words gives External, and no label leaves the
    // default.
    if (lower.find("front") != std::string::npos || lower.find("user") != std::string::npos ||
        lower.find("integrated") != std::string::npos)
      d.facing = CameraFacing::Front;
    else if (lower.find("back") != std::string::npos || lower.find("rear") != std::string::npos ||
             lower.find("environment") != std::string::npos)
      d.facing = CameraFacing::Back;
    else if (!label.empty())
      d.facing = CameraFacing::External;
    devices.push_back(std::move(d));
  }
  return devices;
}

std::unique_ptr<CameraSource> OpenCameraSource(const std::string& name, double folderFps) {
  // One to three digits name a webcam, which also keeps stoi in range. "2" is webcam 2, while
  // "2024" is taken as a path; a folder called "12" has to be written "./12".
  const bool number = !name.empty() && name.size() <= 3 &&
                      std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
  std::unique_ptr<CameraSource> source;
  std::error_code ec;
  if (number) source = OpenWebcam(std::stoi(name));
  else if (fs::is_directory(name, ec)) source = OpenPictureFolder(name, folderFps);
  else source = OpenVideoFile(name);
  // The failure is logged, but the closed source is still returned, so callers must check IsOpen
  // rather than test for null.
  if (!source->IsOpen()) Log::Error("camera: " + source->Error());
  return source;
}

}  // namespace rt
