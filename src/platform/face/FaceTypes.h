#pragma once
// Plain types of the face tracker: the grey picture it reads and what it finds in it.
// No library type appears here, so the game and its tests can hold them freely.
#include <array>
#include <cstdint>
#include <vector>

namespace rt {

// An 8-bit grey picture, rows from the top, `width` bytes a row.
struct FaceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> gray;
  double timestamp = 0;  // seconds, as the camera stamped the frame

  bool Valid() const {
    return width > 0 && height > 0 && gray.size() == std::size_t(width) * std::size_t(height);
  }
  // Luma of RGBA pixels (4 bytes each) or BGR pixels (3 bytes each, OpenCV's order).
  static FaceImage FromRgba(const std::uint8_t* rgba, int width, int height, double timestamp = 0);
  static FaceImage FromBgr(const std::uint8_t* bgr, int width, int height, double timestamp = 0);
};

// Camera intrinsics in pixels (a pinhole camera without distortion).
struct FaceCameraIntrinsics {
  float fx = 0, fy = 0, cx = 0, cy = 0;
  // The default for a picture without calibration: a focal length of the picture's width
  // (about 53 degrees across) and the centre in the middle.
  static FaceCameraIntrinsics ForPicture(int width, int height);
  float FovXDegrees(int width) const;
  float FovYDegrees(int height) const;
};

// Head pose: the generic face model (millimetres, origin at the nose tip) placed in the camera.
struct HeadPose {
  // OpenCV's camera frame (x right, y down, z forward): Rodrigues rotation and translation (mm).
  std::array<double, 3> r{};
  std::array<double, 3> t{};
  // The same pose for the runtime's left-handed frame (x right, y up, z forward), in the
  // head's own axes (x its right, y up, z the way the face looks): 16 floats, element i at
  // row i mod 4, column i div 4.
  std::array<float, 16> matrix{};
  // The head's size along its own axes relative to the generic model (1 = the model's size).
  std::array<float, 3> scale{1, 1, 1};
};

struct FaceBox {
  float x = 0, y = 0, width = 0, height = 0;
};

// What the tracker found in one frame. Points are picture pixels.
struct FaceResult {
  bool found = false;
  FaceBox box;
  std::array<float, 136> points68{};  // the 68 landmarks, x and y alternating
  std::array<float, 60> points30{};   // the 30 chosen landmarks, x and y alternating
  HeadPose pose;
  double timestamp = 0;
};

}  // namespace rt
