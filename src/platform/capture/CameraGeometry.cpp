/*
 * Converts between field of view, focal length and pixels for a pin-hole camera, reads OpenCV
 * calibration files, and carries points and rotations through rigid poses. A local point goes
 * through Pose3::Apply into camera space, and from there through Project onto a pixel. Both types
 * are plain values, and the methods here return new results instead of changing the object. OpenCV
 * parses the files and does the Rodrigues conversions.
 */
#include "platform/capture/CameraGeometry.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

namespace rt {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

double CameraIntrinsics::HorizontalFovDegrees() const {
  return fx > 0 ? 2.0 * std::atan(width / (2.0 * fx)) * 180.0 / kPi : 0;
}

double CameraIntrinsics::VerticalFovDegrees() const {
  return fy > 0 ? 2.0 * std::atan(height / (2.0 * fy)) * 180.0 / kPi : 0;
}

CameraIntrinsics CameraIntrinsics::ScaledTo(int newWidth, int newHeight) const {
  if (width <= 0 || height <= 0 || (newWidth == width && newHeight == height)) {
    CameraIntrinsics same = *this;
    // Without a known size there is no ratio to scale by, so a 60 degree camera of the new size
    // stands in.
    if (width <= 0 || height <= 0) same = FromFieldOfView(newWidth, newHeight, 60);
    return same;
  }
  // The copy keeps the distortion as it is: its coefficients act on X / Z and Y / Z, not on
  // pixels.
  CameraIntrinsics s = *this;
  const double sx = double(newWidth) / width;
  const double sy = double(newHeight) / height;
  // Pixel centres sit at integers, so the scaling is about the (-0.5, -0.5) pixel edge.
  s.fx = fx * sx;
  s.fy = fy * sy;
  // Halving a 640 wide picture with cx = 319.5 gives 320 * 0.5 - 0.5 = 159.5, again the exact
  // middle.
  s.cx = (cx + 0.5) * sx - 0.5;
  s.cy = (cy + 0.5) * sy - 0.5;
  s.width = newWidth;
  s.height = newHeight;
  return s;
}

Point2f CameraIntrinsics::Project(double x, double y, double z) const {
  // A point at or behind the lens has no image; the principal point comes back, which a caller
  // cannot tell from a real hit.
  if (z <= 1e-12) return {float(cx), float(cy)};
  return {float(fx * x / z + cx), float(fy * y / z + cy)};
}

CameraIntrinsics CameraIntrinsics::FromFieldOfView(int w, int h, double horizontalFovDegrees) {
  CameraIntrinsics c;
  // The clamp keeps the tangent below positive and finite.
  const double fov = std::clamp(horizontalFovDegrees, 1.0, 170.0);
  c.width = w;
  c.height = h;
  // fov * pi / 360 is half the angle in radians: 90 degrees across 640 pixels gives 320 / tan(45
  // degrees) = 320.
  c.fx = c.fy = (w / 2.0) / std::tan(fov * kPi / 360.0);
  c.cx = (w - 1) / 2.0;
  c.cy = (h - 1) / 2.0;
  return c;
}

std::optional<CameraIntrinsics> CameraIntrinsics::LoadCalibration(const std::filesystem::path& file,
                                                                  std::string* error) {
  auto fail = [&](std::string why) -> std::optional<CameraIntrinsics> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file");
  try {
    cv::FileStorage fs(file.string(), cv::FileStorage::READ);
    if (!fs.isOpened()) return fail("not a calibration file");
    cv::Mat k;
    fs["camera_matrix"] >> k;
    if (k.empty()) fs["cameraMatrix"] >> k;
    if (k.empty()) fs["M1"] >> k;
    if (k.empty() || k.rows != 3 || k.cols != 3) return fail("no 3x3 camera_matrix");
    // at<double> below reads raw elements, so the matrix must hold doubles first.
    k.convertTo(k, CV_64F);
    cv::Mat d;
    fs["distortion_coefficients"] >> d;
    if (d.empty()) fs["dist_coeffs"] >> d;
    if (d.empty()) fs["D1"] >> d;
    CameraIntrinsics c;
    c.fx = k.at<double>(0, 0);
    c.fy = k.at<double>(1, 1);
    c.cx = k.at<double>(0, 2);
    c.cy = k.at<double>(1, 2);
    int w = 0, h = 0;
    if (!fs["image_width"].empty()) fs["image_width"] >> w;
    if (!fs["image_height"].empty()) fs["image_height"] >> h;
    // Without a stated size, the principal point is taken to be the picture's middle.
    c.width = w > 0 ? w : int(std::lround(2 * c.cx + 1));
    // The inverse of cy = (h - 1) / 2: cy = 239.5 gives 480.
    c.height = h > 0 ? h : int(std::lround(2 * c.cy + 1));
    if (!d.empty()) {
      d.convertTo(d, CV_64F);
      // One row, whether the file stores the coefficients as a row or a column.
      d = d.reshape(1, 1);
      // Missing coefficients stay zero and those past the fifth are dropped.
      for (int i = 0; i < std::min<int>(5, d.cols); ++i) c.distortion[std::size_t(i)] = d.at<double>(0, i);
    }
    // NaN already fails the comparisons in Valid(); isfinite is there for infinity.
    if (!c.Valid() || !std::isfinite(c.fx) || !std::isfinite(c.fy)) return fail("implausible camera_matrix");
    return c;
  } catch (const cv::Exception& e) {
    return fail(std::string("unreadable: ") + e.what());
  }
}

std::array<double, 3> Pose3::RotationVector() const {
  cv::Matx33d r(rotation.data());
  cv::Vec3d v;
  cv::Rodrigues(r, v);
  return {v[0], v[1], v[2]};
}

Pose3 Pose3::FromRotationVector(const std::array<double, 3>& r, const std::array<double, 3>& t) {
  cv::Vec3d v(r[0], r[1], r[2]);
  cv::Matx33d m;
  cv::Rodrigues(v, m);
  Pose3 p;
  for (int i = 0; i < 9; ++i) p.rotation[std::size_t(i)] = m.val[i];
  p.translation = t;
  return p;
}

std::array<double, 3> Pose3::Apply(const std::array<double, 3>& p) const {
  const auto& R = rotation;
  return {R[0] * p[0] + R[1] * p[1] + R[2] * p[2] + translation[0],
          R[3] * p[0] + R[4] * p[1] + R[5] * p[2] + translation[1],
          R[6] * p[0] + R[7] * p[1] + R[8] * p[2] + translation[2]};
}

double Pose3::TiltDegrees() const {
  // The card's z axis in camera space is the third column; head on, it points along +z.
  const double c = std::clamp(rotation[8], -1.0, 1.0);
  // Rounding can push the element just past 1, where acos would give NaN; hence the clamp.
  return std::acos(c) * 180.0 / kPi;
}

}  // namespace rt
