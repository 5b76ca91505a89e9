#pragma once
// Camera geometry shared by the trackers and the 3D camera.
//
// Conventions (those of OpenCV): camera space has x to the right of the picture, y down the
// picture and z forward out of the lens; a point (X, Y, Z) in camera space lands on pixel
// (fx * X / Z + cx, fy * Y / Z + cy). Pixel centres sit at integer coordinates, (0, 0) being
// the centre of the top-left pixel.
#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace rt {

struct Point2f {
  float x = 0, y = 0;
  constexpr bool operator==(const Point2f&) const = default;
};

// Pin-hole intrinsics of a camera for pictures of width x height pixels, plus OpenCV's
// radial/tangential distortion (k1, k2, p1, p2, k3). Distortion is zero for the
// field-of-view default.
struct CameraIntrinsics {
  double fx = 0, fy = 0, cx = 0, cy = 0;
  int width = 0, height = 0;
  std::array<double, 5> distortion{};

  bool Valid() const { return fx > 0 && fy > 0 && width > 0 && height > 0; }
  // Horizontal field of view in degrees.
  double HorizontalFovDegrees() const;
  double VerticalFovDegrees() const;
  // The same camera for pictures of another size (calibrations scale with the picture).
  CameraIntrinsics ScaledTo(int newWidth, int newHeight) const;
  // Projects a camera-space point (z > 0) to pixels, ignoring distortion.
  Point2f Project(double x, double y, double z) const;

  // Square pixels, principal point in the middle, horizontalFovDegrees across the width.
  static CameraIntrinsics FromFieldOfView(int width, int height, double horizontalFovDegrees);
  // Reads a file written by OpenCV's calibration (cv::FileStorage YAML or XML with
  // "camera_matrix" / "distortion_coefficients", and "image_width" / "image_height" when
  // present). Answers nothing and fills error when the file is missing or malformed.
  static std::optional<CameraIntrinsics> LoadCalibration(const std::filesystem::path& file,
                                                         std::string* error = nullptr);
};

// A rigid pose: camera-space point = rotation * local point + translation. rotation is
// row-major 3x3. Translation is in the units the caller chose (the tracker uses the units of
// a target's printed width).
struct Pose3 {
  std::array<double, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<double, 3> translation{};

  // Rotation as a Rodrigues vector (axis times angle in radians), as OpenCV writes it.
  std::array<double, 3> RotationVector() const;
  static Pose3 FromRotationVector(const std::array<double, 3>& r, const std::array<double, 3>& t);
  // Applies the pose to a local point.
  std::array<double, 3> Apply(const std::array<double, 3>& p) const;
  // Angle in degrees between the local z axis and the camera's viewing axis (0 = head on).
  double TiltDegrees() const;
};

}  // namespace rt
