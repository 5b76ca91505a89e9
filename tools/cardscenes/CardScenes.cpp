/*
 * Plans random card scenes and draws them with their exact truth. BuildTestSet turns a seed into a
 * list of parameters only, using PlaceCard and InsideFrame to reject cards that would leave the
 * frame. SceneRenderer loads the cards and photographs once; its Render then calls the same
 * PlaceCard for the pose and corners, warps the card onto a cropped photograph and degrades the
 * picture. Because planning and drawing share PlaceCard, a placement accepted in the plan lands in
 * the same spot when drawn.
 */
#include "CardScenes.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <stdexcept>

namespace cardscenes {

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rodrigues takes a vector whose direction is the axis and whose length is the angle. The lower
// bound on the norm turns a zero axis into no rotation instead of a division by zero.
cv::Matx33d RotationAbout(cv::Vec3d axis, double radians) {
  cv::Vec3d r = axis * (radians / std::max(1e-12, cv::norm(axis)));
  cv::Matx33d m;
  cv::Rodrigues(r, m);
  return m;
}

// The rotation taking the optical axis (0, 0, 1) onto direction d.
cv::Matx33d AlignZ(cv::Vec3d d) {
  d /= cv::norm(d);
  const cv::Vec3d z(0, 0, 1);
  const cv::Vec3d axis = z.cross(d);
  const double s = cv::norm(axis), c = z.dot(d);
  // With no sideways part there is no axis to turn about. The rays passed in have z = 1, so this
  // means d already points along the optical axis, never against it.
  if (s < 1e-12) return cv::Matx33d::eye();
  return RotationAbout(axis, std::atan2(s, c));
}

cv::Mat Crop(const cv::Mat& photo, double zoom, double fx, double fy, cv::Size size) {
  // The largest box of the frame's shape inside the photo, shrunk by zoom, centred at (fx, fy).
  const double aspect = double(size.width) / size.height;
  // Starts from the full photo width and falls back to the full height if that is too tall. A
  // 1000x500 photo for a 640x480 frame gives 1000x750, then 667x500; zoom 2 halves that to
  // 333x250.
  double w = photo.cols, h = photo.cols / aspect;
  if (h > photo.rows) {
    h = photo.rows;
    w = h * aspect;
  }
  w /= std::max(1.0, zoom);
  h /= std::max(1.0, zoom);
  // A centre near the photo's border would push the box outside, so the box is slid back: fx = 0
  // gives x = 0, not a negative start.
  const double x = std::clamp(fx * photo.cols - w / 2, 0.0, photo.cols - w);
  const double y = std::clamp(fy * photo.rows - h / 2, 0.0, photo.rows - h);
  cv::Mat out;
  // Averaging over areas avoids aliasing when the crop is shrunk; cubic interpolation is smoother
  // when it is enlarged.
  cv::resize(photo(cv::Rect2d(x, y, w, h) & cv::Rect2d(0, 0, photo.cols, photo.rows)), out, size, 0, 0,
             w > size.width ? cv::INTER_AREA : cv::INTER_CUBIC);
  return out;
}

}  // namespace

rt::CameraIntrinsics TestCamera() { return rt::CameraIntrinsics::FromFieldOfView(kFrameWidth, kFrameHeight, 60); }

std::vector<fs::path> BackgroundPhotos() {
  // Photographs only (no drawings or renders), each at least 300 pixels on a side.
  static const char* const kOpenCv[] = {
      "aero1.jpg",    "aloeL.jpg",       "apple.jpg",   "baboon.jpg",          "board.jpg",     "building.jpg",
      "butterfly.jpg", "fruits.jpg",     "home.jpg",    "left.jpg",            "left01.jpg",    "leuvenA.jpg",
      "licenseplate_motion.jpg", "messi5.jpg", "orange.jpg", "squirrel_cls.jpg", "starry_night.jpg", "stuff.jpg",
      "graf1.png",    "basketball1.png", "box_in_scene.png", "rubberwhale1.png", "smarties.png", "cards.png",
      "sudoku.png",   "chicky_512.png",  "pca_test1.jpg"};
  static const char* const kSkimage[] = {"astronaut.png", "brick.png",  "camera.png",  "chelsea.png",
                                         "coffee.png",    "grass.png",  "gravel.png",  "ihc.png",
                                         "motorcycle_left.png", "hubble_deep_field.jpg", "retina.jpg", "rocket.jpg",
                                         "moon.png", "coins.png"};
  std::vector<fs::path> out;
  // The error code overload keeps a missing folder from throwing; files that are not installed are
  // simply left out. The number of photos feeds the random choice of backgrounds, so the same seed
  // can plan different scenes on a machine with other packages.
  std::error_code ec;
  for (const char* f : kOpenCv) {
    fs::path p = fs::path("/usr/share/doc/opencv-doc/examples/data") / f;
    if (fs::is_regular_file(p, ec)) out.push_back(p);
  }
  for (const char* f : kSkimage) {
    fs::path p = fs::path("/usr/lib/python3/dist-packages/skimage/data") / f;
    if (fs::is_regular_file(p, ec)) out.push_back(p);
  }
  return out;
}

// Pixel coordinates run from 0 to 639 and 0 to 479, so a margin of 3 accepts x from 3 to 636 and y
// from 3 to 476.
bool InsideFrame(const std::array<rt::Point2f, 4>& corners, double margin) {
  return std::all_of(corners.begin(), corners.end(), [&](const rt::Point2f& p) {
    return p.x >= margin && p.y >= margin && p.x <= kFrameWidth - 1 - margin && p.y <= kFrameHeight - 1 - margin;
  });
}

// Solves for the pose by repeated projection: guess a direction and depth, project the corners,
// then correct by how far the outline's box misses the wanted width and centre. The pose and
// corners returned come from the same round, so they agree with each other even if a small miss
// remains.
void PlaceCard(const CardPlacement& c, double width, double height, rt::Pose3& pose,
               std::array<rt::Point2f, 4>& corners) {
  const rt::CameraIntrinsics k = TestCamera();
  const double tilt = c.tiltDegrees * kPi / 180, axisAngle = c.tiltAxisDegrees * kPi / 180;
  // Read right to left: the card is first turned in its own plane, then tilted. The other order
  // would turn the tilt axis along with the card.
  const cv::Matx33d local = RotationAbout({std::cos(axisAngle), std::sin(axisAngle), 0}, tilt) *
                            RotationAbout({0, 0, 1}, c.inPlaneDegrees * kPi / 180);
  double u = c.centreX * kFrameWidth, v = c.centreY * kFrameHeight;
  // Depth at which a card facing the camera has the wanted width: depth = printed width * focal
  // length / width in pixels. Tilt and in-plane rotation change the outline, which the rounds
  // below make up for.
  double z = width * k.fx / std::max(0.01, c.widthFraction * kFrameWidth);
  const double wantW = c.widthFraction * kFrameWidth;
  const double wantU = u, wantV = v;
  // The outline's box depends on distance and direction together; a few rounds settle both.
  for (int round = 0; round < 12; ++round) {
    const cv::Vec3d ray((u - k.cx) / k.fx, (v - k.cy) / k.fy, 1);
    // Tilt is measured from the line of sight to the card's centre.
    const cv::Matx33d r = AlignZ(ray) * local;
    // The ray has z = 1, so z is the depth along the optical axis and not the distance to the
    // card.
    const cv::Vec3d t = ray * z;
    for (int i = 0; i < 9; ++i) pose.rotation[std::size_t(i)] = r.val[i];
    pose.translation = {t[0], t[1], t[2]};
    corners = rt::ProjectCardCorners(k, pose, width, height);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& p : corners) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Size in the picture falls roughly as 1 / depth. If the box comes out 150 pixels wide where
    // 256 are wanted, the depth is multiplied by 150 / 256 and the card moves closer.
    z *= (x1 - x0) / wantW;
    // In perspective the middle of the box is not the projected centre of a tilted card, so the
    // aim point is moved by the miss: a box centred at 330 instead of 320 shifts u by -10.
    u += wantU - (x0 + x1) / 2;
    v += wantV - (y0 + y1) / 2;
  }
}

// names and cards run in parallel: one index picks both. A single aspect and printed width serve
// all cards, and the last entry of the list sets them, so the cards are expected to share one
// shape and size.
struct SceneRenderer::Data {
  std::vector<std::string> names;
  std::vector<cv::Mat> cards;
  std::vector<cv::Mat> photos;
  double aspect = 1.4;
  double printedWidth = 1;
};

SceneRenderer::SceneRenderer(const fs::path& cardDir) : data_(new Data) {
  std::ifstream in(cardDir / "targets.json");
  // Parsing without exceptions yields a discarded value for bad input, including a file that could
  // not be opened, so both cases end in the same error below.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("targets")) throw std::runtime_error("no card list in " + cardDir.string());
  for (const auto& t : doc["targets"]) {
    cv::Mat card = cv::imread((cardDir / t["file"].get<std::string>()).string(), cv::IMREAD_COLOR);
    if (card.empty()) throw std::runtime_error("unreadable card " + t["file"].get<std::string>());
    data_->names.push_back(t["name"].get<std::string>());
    data_->printedWidth = t["width"].get<double>();
    data_->aspect = double(card.rows) / card.cols;
    data_->cards.push_back(card);
  }
  for (const auto& p : BackgroundPhotos()) {
    cv::Mat m = cv::imread(p.string(), cv::IMREAD_COLOR);
    // Photos that cannot be decoded are dropped, so BackgroundCount can be smaller than the list
    // of paths, and a scene's background counts among the loaded photos.
    if (!m.empty()) data_->photos.push_back(m);
  }
  if (data_->photos.empty()) throw std::runtime_error("no sample photographs (opencv-doc, python3-skimage)");
}

SceneRenderer::~SceneRenderer() { delete data_; }

const std::vector<std::string>& SceneRenderer::CardNames() const { return data_->names; }
double SceneRenderer::CardAspect() const { return data_->aspect; }
double SceneRenderer::PrintedWidth() const { return data_->printedWidth; }
std::size_t SceneRenderer::BackgroundCount() const { return data_->photos.size(); }

// Works in the order light meets a camera: scene, card, motion streak, defocus, exposure, noise,
// JPEG. The random details come from the scene's own seed, so a scene looks the same whichever
// scenes were drawn before it. A draw added in the middle changes the ones after it.
RenderedScene SceneRenderer::Render(const Scene& s) const {
  std::mt19937_64 rng(s.seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const cv::Size size(kFrameWidth, kFrameHeight);
  const cv::Mat& photo = data_->photos[std::size_t(s.background) % data_->photos.size()];
  cv::Mat frame = Crop(photo, s.backgroundZoom, s.backgroundX, s.backgroundY, size);
  RenderedScene out;

  if (s.hasCard) {
    const CardPlacement& c = s.card;
    const cv::Mat& original = data_->cards[std::size_t(c.card) % data_->cards.size()];
    out.target = data_->names[std::size_t(c.card) % data_->cards.size()];
    const double w = data_->printedWidth, h = w * data_->aspect;
    // The truth is fixed here, before shading, covering and degradation, none of which move the
    // corners. A corner hidden by the cover still has its true position.
    PlaceCard(c, w, h, out.pose, out.corners);
    cv::Mat card = original.clone();
    // Light falls unevenly across a card held in a room.
    {
      cv::Mat shade(card.size(), CV_32FC3);
      // A linear ramp in a random direction, neutral at the card's centre. With the ramp along x
      // and strength 0.2 the factor goes from 0.9 at one edge to about 1.1 at the other.
      const double a = unit(rng) * 2 * kPi, strength = 0.1 + 0.15 * unit(rng);
      for (int y = 0; y < card.rows; ++y) {
        for (int x = 0; x < card.cols; ++x) {
          const double d = ((x - card.cols / 2.0) * std::cos(a) + (y - card.rows / 2.0) * std::sin(a)) / card.cols;
          const float g = float(1 + strength * d);
          shade.at<cv::Vec3f>(y, x) = {g, g, g};
        }
      }
      cv::Mat f;
      card.convertTo(f, CV_32FC3);
      cv::multiply(f, shade, f);
      f.convertTo(card, CV_8UC3);
    }
    if (c.covered > 0) {
      // Another object (a piece of another photograph) over one side of the card.
      const cv::Mat& other = data_->photos[std::size_t(s.background + 7) % data_->photos.size()];
      cv::Mat cover = Crop(other, 1.5, unit(rng), unit(rng), card.size());
      cv::Rect strip;
      const int W = card.cols, H = card.rows;
      // The mask keeps the side within 0 to 3. For side 1 and covered = 0.3 a card 400 pixels wide
      // gets a strip from x = 280, 120 wide. It is pasted before the warp, so it follows the
      // card's perspective.
      switch (c.coverSide & 3) {
        case 0: strip = {0, 0, W, int(std::lround(H * c.covered))}; break;
        case 1: strip = {W - int(std::lround(W * c.covered)), 0, int(std::lround(W * c.covered)), H}; break;
        case 2: strip = {0, H - int(std::lround(H * c.covered)), W, int(std::lround(H * c.covered))}; break;
        default: strip = {0, 0, int(std::lround(W * c.covered)), H}; break;
      }
      cover(strip).copyTo(card(strip));
    }
    const float cw = float(card.cols), ch = float(card.rows);
    // Whole numbers are pixel centres for the warp, so the card's outer edges lie half a pixel
    // further out: 400 columns span -0.5 to 399.5.
    const cv::Point2f src[4] = {{-0.5f, -0.5f}, {cw - 0.5f, -0.5f}, {cw - 0.5f, ch - 0.5f}, {-0.5f, ch - 0.5f}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i) dst[i] = {out.corners[std::size_t(i)].x, out.corners[std::size_t(i)].y};
    const cv::Mat hm = cv::getPerspectiveTransform(src, dst);
    // Drawn at twice the size and shrunk, so the card's edge and texture are sampled as a lens
    // would (no aliasing).
    const cv::Mat up = (cv::Mat_<double>(3, 3) << 2, 0, 0.5, 0, 2, 0.5, 0, 0, 1);
    cv::Mat big, mask, bigFrame;
    cv::resize(frame, bigFrame, size * 2, 0, 0, cv::INTER_LINEAR);
    cv::warpPerspective(card, big, up * hm, size * 2, cv::INTER_AREA, cv::BORDER_CONSTANT);
    cv::Mat ones(card.size(), CV_8UC1, cv::Scalar(255));
    // Nearest-neighbour sampling keeps the mask at 0 or 255. The soft edge comes from averaging
    // when the picture is halved.
    cv::warpPerspective(ones, mask, up * hm, size * 2, cv::INTER_NEAREST, cv::BORDER_CONSTANT);
    big.copyTo(bigFrame, mask);
    cv::resize(bigFrame, frame, size, 0, 0, cv::INTER_AREA);
  }

  const Degradation& d = s.degradation;
  if (d.motionBlur > 0.5) {
    // Rounded up and made odd so the kernel has a middle pixel: 4.2 gives 5, while 5.5 gives 6 and
    // then 7.
    const int len = int(std::ceil(d.motionBlur)) | 1;
    cv::Mat kernel = cv::Mat::zeros(len, len, CV_32F);
    // Half a turn covers every direction, since a streak looks the same both ways.
    const double a = unit(rng) * kPi;
    cv::line(kernel, cv::Point2d(len / 2.0 - std::cos(a) * d.motionBlur / 2, len / 2.0 - std::sin(a) * d.motionBlur / 2),
             cv::Point2d(len / 2.0 + std::cos(a) * d.motionBlur / 2, len / 2.0 + std::sin(a) * d.motionBlur / 2),
             cv::Scalar(1), 1, cv::LINE_AA);
    // Weights that sum to 1 leave the brightness unchanged.
    kernel /= std::max(1e-6, cv::sum(kernel)[0]);
    cv::filter2D(frame, frame, -1, kernel);
  }
  if (d.blurSigma > 0.05) cv::GaussianBlur(frame, frame, cv::Size(), d.blurSigma);
  cv::Mat f;
  // Kept in floating point so that clipping happens once, after the noise. With gain 0.45 and bias
  // -30, grey 200 becomes 60 and grey 60 becomes -3, which ends as 0 if no noise is added.
  frame.convertTo(f, CV_32FC3, d.gain, d.bias);
  if (d.noiseSigma > 0) {
    cv::Mat noise(f.size(), CV_32FC3);
    // randn uses OpenCV's shared generator for the thread, so its state is set from the scene's
    // seed. Otherwise the noise would depend on what was drawn earlier.
    cv::theRNG().state = s.seed * 2654435761ULL + 1;
    cv::randn(noise, 0, d.noiseSigma);
    f += noise;
  }
  f.convertTo(frame, CV_8UC3);
  if (d.jpegQuality > 0) {
    std::vector<uchar> bytes;
    cv::imencode(".jpg", frame, bytes, {cv::IMWRITE_JPEG_QUALITY, d.jpegQuality});
    frame = cv::imdecode(bytes, cv::IMREAD_COLOR);
  }
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(frame.total() * 3);
  // The Mat only wraps the vector's memory; as size and type match, copyTo writes straight into
  // it, in rows without padding.
  frame.copyTo(cv::Mat(frame.rows, frame.cols, CV_8UC3, pixels->data()));
  out.frame.width = frame.cols;
  out.frame.height = frame.rows;
  out.frame.pixels = std::move(pixels);
  return out;
}

// All choices come from one generator in sequence, so an extra draw or a moved group changes every
// scene after it. Both counts must be at least 1, because I(n) picks from 0 to n - 1.
std::vector<Scene> BuildTestSet(std::size_t backgrounds, std::size_t cards, double cardAspect,
                                const TestSetSize& size, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  auto U = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto I = [&](std::size_t n) { return int(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)); };
  std::vector<Scene> out;

  auto background = [&](Scene& s) {
    s.background = I(backgrounds);
    s.backgroundZoom = U(1, 2);
    s.backgroundX = U(0, 1);
    s.backgroundY = U(0, 1);
    s.seed = rng();
  };
  auto mixedDegradation = [&](Degradation& d) {
    d.blurSigma = U(0, 1) < 0.5 ? 0 : U(0.3, 2.0);
    d.motionBlur = U(0, 1) < 0.3 ? U(1, 6) : 0;
    d.noiseSigma = U(1, 10);
    d.gain = U(0.6, 1.4);
    d.bias = U(-40, 40);
    d.jpegQuality = int(U(60, 95));
  };
  // Places the card at random until its whole outline is in the frame.
  auto place = [&](Scene& s, auto&& draw) {
    for (int attempt = 0; attempt < 400; ++attempt) {
      draw(s.card);
      rt::Pose3 pose;
      std::array<rt::Point2f, 4> corners;
      // A printed width of 1 is enough here: depth scales with the card, so the corners in the
      // picture are the same for any printed size.
      PlaceCard(s.card, 1, cardAspect, pose, corners);
      if (InsideFrame(corners, 3)) return true;
    }
    return false;
  };
  auto add = [&](const std::string& condition, int count, auto&& drawCard, auto&& drawDegradation) {
    for (int i = 0; i < count; ++i) {
      Scene s;
      s.condition = condition;
      background(s);
      s.card.card = I(cards);
      // A scene that found no fitting place is skipped, so a condition can end up with fewer
      // scenes than asked for.
      if (!place(s, drawCard)) continue;
      drawDegradation(s.degradation);
      out.push_back(s);
    }
  };
  auto anyPlacement = [&](CardPlacement& c, double width, double tilt) {
    c.widthFraction = width;
    c.tiltDegrees = tilt;
    c.tiltAxisDegrees = U(0, 360);
    c.inPlaneDegrees = U(0, 360);
    c.centreX = U(0.1, 0.9);
    c.centreY = U(0.1, 0.9);
    c.covered = 0;
  };
  auto mild = [&](Degradation& d) {
    d = {};
    d.noiseSigma = U(1, 4);
    d.jpegQuality = int(U(80, 95));
  };
  auto base = [&](CardPlacement& c) { anyPlacement(c, U(0.3, 0.6), U(0, 20)); };

  add("mixed", size.mixed,
      [&](CardPlacement& c) {
        // Even in the logarithm, so small cards are drawn as often as large ones by ratio: half of
        // the draws are narrower than about 0.37, before any are rejected for leaving the frame.
        anyPlacement(c, std::exp(U(std::log(0.15), std::log(0.9))), U(0, 55));
        // An upright card this wide would be too tall: at height / width 1.4, 0.6 of the frame is
        // 384 pixels wide but about 538 high. Lying across, the long side supplies the width.
        if (c.widthFraction > 0.6) {
          c.inPlaneDegrees = (U(0, 1) < 0.5 ? 90 : 270) + U(-25, 25);
          c.centreX = U(0.4, 0.6);
          c.centreY = U(0.4, 0.6);
        }
        if (U(0, 1) < 0.3) {
          c.covered = U(0.05, 0.3);
          c.coverSide = I(4);
        }
      },
      mixedDegradation);
  add("tilt55", size.perExtreme, [&](CardPlacement& c) { anyPlacement(c, U(0.3, 0.6), 55); }, mild);
  add("width15", size.perExtreme, [&](CardPlacement& c) { anyPlacement(c, 0.15, U(0, 20)); }, mild);
  // A card 90% of the frame wide fits only lying across it, near the middle.
  add("width90", size.perExtreme,
      [&](CardPlacement& c) {
        anyPlacement(c, 0.9, U(0, 20));
        c.inPlaneDegrees = (U(0, 1) < 0.5 ? 90 : 270) + U(-8, 8);
        c.centreX = U(0.47, 0.53);
        c.centreY = U(0.45, 0.55);
      },
      mild);
  add("covered30", size.perExtreme,
      [&](CardPlacement& c) {
        base(c);
        c.covered = 0.3;
        c.coverSide = I(4);
      },
      mild);
  add("blur_strong", size.perExtreme, base, [&](Degradation& d) {
    // mild resets the whole struct, so it has to run before the one value under test is set. The
    // same holds for the noise and exposure groups below.
    mild(d);
    d.blurSigma = 2.5;
  });
  add("noise_strong", size.perExtreme, base, [&](Degradation& d) {
    mild(d);
    d.noiseSigma = 20;
  });
  add("exposure_extreme", size.perExtreme, base, [&](Degradation& d) {
    mild(d);
    const bool dark = U(0, 1) < 0.5;
    // Grey 100 becomes 15 in the dark case and 190 in the bright one, where anything above about
    // 143 clips to white.
    d.gain = dark ? 0.45 : 1.5;
    d.bias = dark ? -30 : 40;
  });
  for (int i = 0; i < size.withoutCards; ++i) {
    Scene s;
    s.condition = "no_card";
    s.hasCard = false;
    background(s);
    // Uses the same ranges as the mixed scenes, so false reports are measured on pictures degraded
    // in the same way.
    mixedDegradation(s.degradation);
    out.push_back(s);
  }
  return out;
}

}  // namespace cardscenes
