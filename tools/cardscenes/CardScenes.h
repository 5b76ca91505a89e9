#pragma once
// Test scenes for the image-target tracker: the generated cards composited into Debian's
// packaged sample photographs at 640x480, in perspective, and degraded as a phone camera
// degrades a picture (defocus and motion blur, sensor noise, exposure and contrast, JPEG,
// something covering part of the card). Every scene is described by its parameters and a
// seed and drawn on demand, so a set of a thousand scenes costs no memory.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/capture/CameraFrame.h"
#include "platform/capture/CameraGeometry.h"
#include "platform/capture/CameraSource.h"

namespace cardscenes {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

// The camera every scene is seen through: 640x480, 60 degrees across.
rt::CameraIntrinsics TestCamera();

// The sample photographs found on this machine (opencv-doc and python3-skimage).
std::vector<std::filesystem::path> BackgroundPhotos();

struct CardPlacement {
  int card = -1;              // index into the card list
  double widthFraction = 0.4; // width of the card's outline in the frame / frame width
  double tiltDegrees = 0;     // angle between the card's normal and the view axis
  double tiltAxisDegrees = 0; // direction of the tilt axis in the card's plane
  double inPlaneDegrees = 0;  // rotation of the card about its normal
  double centreX = 0.5, centreY = 0.5;  // where the outline's box centre lands, frame fractions
  double covered = 0;         // share of the card's area hidden behind another object
  int coverSide = 0;          // 0 top, 1 right, 2 bottom, 3 left: where the cover comes from
};

struct Degradation {
  double blurSigma = 0;       // defocus, pixels
  double motionBlur = 0;      // length of a straight motion streak, pixels
  double noiseSigma = 2;      // sensor noise, grey levels
  double gain = 1;            // contrast
  double bias = 0;            // brightness, grey levels
  int jpegQuality = 90;       // 0 = no JPEG round trip
};

struct Scene {
  std::string condition;      // the group the scene belongs to, e.g. "tilt55"
  int background = 0;         // index into BackgroundPhotos()
  double backgroundZoom = 1;  // crop of the photo: 1 = the whole photo, 2 = a half
  double backgroundX = 0.5, backgroundY = 0.5;
  bool hasCard = true;
  CardPlacement card;
  Degradation degradation;
  std::uint64_t seed = 1;
};

// A drawn scene with its truth.
struct RenderedScene {
  rt::CameraFrame frame;
  std::string target;                    // card name; empty for a frame without a card
  std::array<rt::Point2f, 4> corners{};  // true corners, clockwise from the card's top-left
  rt::Pose3 pose;                        // true pose, card units of the printed width
};

// The cards to composite: the database folder written by the art generator.
class SceneRenderer {
 public:
  explicit SceneRenderer(const std::filesystem::path& cardDir);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  const std::vector<std::string>& CardNames() const;
  double CardAspect() const;     // height / width
  double PrintedWidth() const;   // of the cards, in the database's units
  std::size_t BackgroundCount() const;
  RenderedScene Render(const Scene& scene) const;

 private:
  struct Data;
  Data* data_;
};

struct TestSetSize {
  int mixed = 400;       // every condition drawn at random within its range
  int perExtreme = 80;   // scenes per condition at its extreme
  int withoutCards = 400;
};

// The accuracy set: "mixed" scenes (tilt 0-55, width 15-90%, any in-plane rotation, blur,
// noise, exposure and contrast, up to 30% covered), then each extreme condition
// ("tilt55", "width15", "width90", "covered30", "blur_strong", "noise_strong",
// "exposure_extreme") and photographs without cards ("no_card"). Deterministic for a seed.
std::vector<Scene> BuildTestSet(std::size_t backgrounds, std::size_t cards, double cardAspect,
                                const TestSetSize& size = {}, std::uint64_t seed = 1);

// Truth pose and corners of a card of printed size width x height placed as placement says
// (as Render places it).
void PlaceCard(const CardPlacement& placement, double width, double height, rt::Pose3& pose,
               std::array<rt::Point2f, 4>& corners);
// Whether all four corners lie inside the frame, margin pixels from its edges.
bool InsideFrame(const std::array<rt::Point2f, 4>& corners, double margin = 2);

}  // namespace cardscenes
