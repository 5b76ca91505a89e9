#include "platform/face/HeadPoseSolver.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <cmath>
#include <vector>

namespace rt {

const std::array<FaceModelPoint, 10>& GenericFaceModel() {
  // An average adult face, after the usual anthropometric tables.
  static const std::array<FaceModelPoint, 10> model = {{
      {30, 0.0f, 0.0f, 0.0f},         // nose tip
      {8, 0.0f, -63.6f, -12.5f},      // chin
      {36, -43.3f, 32.7f, -26.0f},    // outer eye corner, picture left
      {45, 43.3f, 32.7f, -26.0f},     // outer eye corner, picture right
      {39, -14.0f, 32.0f, -21.0f},    // inner eye corner, picture left
      {42, 14.0f, 32.0f, -21.0f},     // inner eye corner, picture right
      {48, -28.9f, -28.9f, -24.1f},   // mouth corner, picture left
      {54, 28.9f, -28.9f, -24.1f},    // mouth corner, picture right
      {27, 0.0f, 33.0f, -17.0f},      // top of the nose bridge
      {33, 0.0f, -11.0f, -9.0f},      // base of the nose
  }};
  return model;
}

namespace {

cv::Matx33d CameraMatrix(const FaceCameraIntrinsics& k) {
  return {k.fx, 0, k.cx, 0, k.fy, k.cy, 0, 0, 1};
}

float Dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// The runtime's matrix from OpenCV's [R|t]: the camera's y flips (down to up) and the head's
// x is the model's negated (the head's own right is the picture's left).
void FillRuntimeMatrix(const cv::Matx33d& R, const cv::Vec3d& t, std::array<float, 16>& m) {
  const double fc[3] = {1, -1, 1};
  const double fh[3] = {-1, 1, 1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m[std::size_t(col * 4 + row)] = float(fc[row] * R(row, col) * fh[col]);
    m[std::size_t(12 + row)] = float(fc[row] * t[row]);
    m[std::size_t(row * 4 + 3)] = 0;
  }
  m[15] = 1;
}

}  // namespace

bool SolveHeadPose(const std::array<float, 136>& points68, const FaceCameraIntrinsics& camera,
                   const HeadPose* previous, HeadPose& pose) {
  if (camera.fx <= 0 || camera.fy <= 0) return false;
  const auto& model = GenericFaceModel();
  std::vector<cv::Point3d> object;
  std::vector<cv::Point2d> image;
  for (const auto& p : model) {
    object.emplace_back(p.x, p.y, p.z);
    image.emplace_back(points68[std::size_t(2 * p.landmark)], points68[std::size_t(2 * p.landmark + 1)]);
  }
  cv::Vec3d r, t;
  bool guess = false;
  if (previous && previous->t[2] > 0) {
    r = {previous->r[0], previous->r[1], previous->r[2]};
    t = {previous->t[0], previous->t[1], previous->t[2]};
    guess = true;
  }
  bool ok = false;
  try {
    ok = cv::solvePnP(object, image, CameraMatrix(camera), cv::noArray(), r, t, guess, cv::SOLVEPNP_ITERATIVE);
  } catch (const cv::Exception&) {
    ok = false;
  }
  // A fit behind the camera or not finite is no pose.
  if (!ok || !(t[2] > 0) || !std::isfinite(r[0] + r[1] + r[2] + t[0] + t[1])) return false;

  HeadPose out;
  for (int i = 0; i < 3; ++i) {
    out.r[std::size_t(i)] = r[i];
    out.t[std::size_t(i)] = t[i];
  }
  cv::Matx33d R;
  cv::Rodrigues(r, R);
  FillRuntimeMatrix(R, t, out.matrix);

  // Size against the model: the outer eye corners across, eyes to chin down, as seen
  // against where the fitted model puts them.
  const auto proj = ProjectFaceModel(out, camera);
  const auto P = [&](int i) { return std::array<float, 2>{proj[std::size_t(2 * i)], proj[std::size_t(2 * i + 1)]}; };
  const auto L = [&](int lm) {
    return std::array<float, 2>{points68[std::size_t(2 * lm)], points68[std::size_t(2 * lm + 1)]};
  };
  const auto across = [](std::array<float, 2> a, std::array<float, 2> b) { return Dist(a[0], a[1], b[0], b[1]); };
  const auto mid = [](std::array<float, 2> a, std::array<float, 2> b) {
    return std::array<float, 2>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
  };
  const float modelWidth = across(P(2), P(3));
  const float modelHeight = across(mid(P(2), P(3)), P(1));
  if (modelWidth > 1e-3f && modelHeight > 1e-3f) {
    out.scale[0] = across(L(36), L(45)) / modelWidth;
    out.scale[1] = across(mid(L(36), L(45)), L(8)) / modelHeight;
    out.scale[2] = (out.scale[0] + out.scale[1]) / 2;
  }
  pose = out;
  return true;
}

std::array<float, 20> ProjectFaceModel(const HeadPose& pose, const FaceCameraIntrinsics& camera) {
  std::vector<cv::Point3d> object;
  for (const auto& p : GenericFaceModel()) object.emplace_back(p.x, p.y, p.z);
  std::vector<cv::Point2d> image;
  cv::projectPoints(object, cv::Vec3d(pose.r[0], pose.r[1], pose.r[2]), cv::Vec3d(pose.t[0], pose.t[1], pose.t[2]),
                    CameraMatrix(camera), cv::noArray(), image);
  std::array<float, 20> out{};
  for (std::size_t i = 0; i < image.size() && i < 10; ++i) {
    out[2 * i] = float(image[i].x);
    out[2 * i + 1] = float(image[i].y);
  }
  return out;
}

}  // namespace rt
