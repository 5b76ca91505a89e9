#pragma once
// Camera-like test frames made from photographs of faces in Debian's packaged sample
// pictures: each face moves, turns in plane, grows and shrinks over a background photo, and
// the frame is blurred, noised, lit differently and JPEG-compressed as a phone camera would.
// Clips of a face alternate with clips of backgrounds alone. Reference points marked by eye
// on each source photo are carried through each frame's transform.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/face/FaceTypes.h"

namespace facetest {

// A reference point: index into the 68-point model and where it is in the frame.
struct RefPoint {
  int landmark = 0;
  float x = 0, y = 0;
};

// Where a face photo is put in a frame: its eyes' midpoint lands at (x, y), turned in plane
// by `rollDeg`, scaled so that the outer eye corners are `eyeSpan` pixels apart.
struct Placement {
  float x = 320, y = 240, rollDeg = 0, eyeSpan = 90;
};

struct Degradation {
  float blurSigma = 0;  // Gaussian blur, pixels
  float noiseSigma = 0; // sensor noise, grey levels
  float gain = 1, bias = 0;
  int jpegQuality = 0;  // 0 = none
};

struct SetFrame {
  rt::FaceImage image;
  bool hasFace = false;
  int source = -1;  // face photo index, -1 for none
  std::vector<RefPoint> reference;
  Placement placement;
  Degradation degradation;
  // The frame in colour (BGR, 3 bytes a pixel), for writing videos and folders.
  std::vector<unsigned char> bgr;
};

class FaceSet {
 public:
  // Reads the reference file (face photos with marked points, background photos). Throws
  // std::runtime_error with the reason when a file is missing.
  explicit FaceSet(const std::string& referenceJson = DefaultReference());
  ~FaceSet();
  static std::string DefaultReference();

  int faceCount() const;
  int backgroundCount() const;

  // The accuracy set: for every face photo `clipsPerFace` clips of `clipFrames` frames,
  // each followed by `gapFrames` frames of a background alone; seeded, so it is the same on
  // every machine. Frames are made when asked for.
  void Plan(int clipsPerFace, int clipFrames, int gapFrames, unsigned seed);
  int size() const;
  SetFrame Frame(int k, double fps = 30) const;

  // One frame of a face photo placed over a background (or, with face -1, the background only).
  SetFrame Render(int face, int background, const Placement& where, const Degradation& how, int width = 640,
                  int height = 480) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Writes frames (their colour pictures) as a Motion-JPEG AVI video; false when it cannot.
bool WriteVideo(const std::string& path, const std::vector<SetFrame>& frames, double fps);

// Mean distance (pixels) between found landmarks and reference points.
double MeanPointError(const rt::FaceResult& found, const std::vector<RefPoint>& reference);
// Distance between the eye centres (midpoints of each eye's corners) of the reference points.
double ReferenceEyeDistance(const std::vector<RefPoint>& reference);

}  // namespace facetest
