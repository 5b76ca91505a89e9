/*
 * Helpers for the face tracker's data: picking 30 of 68 landmarks, turning colour pixels into a
 * grey FaceImage, and a default pinhole camera with its view angles. They keep no state between
 * calls.
 */
#include "platform/face/FaceLandmarks.h"

#include "platform/face/FaceTypes.h"

#include <algorithm>
#include <cmath>

namespace rt {

void SelectFace30(const std::array<float, 136>& points68, std::array<float, 60>& points30) {
  for (std::size_t k = 0; k < kFace30From68.size(); ++k) {
    const auto src = std::size_t(kFace30From68[k]);
    // Points are stored as x, y pairs: k = 5 takes source 17, so floats 34 and 35 land in 10 and
    // 11.
    points30[2 * k] = points68[2 * src];
    points30[2 * k + 1] = points68[2 * src + 1];
  }
}

namespace {
template <int R, int G, int B, int Step>
FaceImage Luma(const std::uint8_t* px, int width, int height, double timestamp) {
  FaceImage img;
  if (!px || width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  img.timestamp = timestamp;
  const std::size_t n = std::size_t(width) * std::size_t(height);
  img.gray.resize(n);
  // The weights add up to 256 and 128 rounds, so white gives (255 * 256 + 128) >> 8 = 255 and
  // cannot overflow the byte.
  for (std::size_t i = 0; i < n; ++i, px += Step) {
    // ITU-R BT.601 weights in 8.8 fixed point, as OpenCV's grey conversion.
    img.gray[i] = std::uint8_t((77 * px[R] + 150 * px[G] + 29 * px[B] + 128) >> 8);
  }
  return img;
}
}  // namespace

FaceImage FaceImage::FromRgba(const std::uint8_t* rgba, int width, int height, double timestamp) {
  return Luma<0, 1, 2, 4>(rgba, width, height, timestamp);
}

FaceImage FaceImage::FromBgr(const std::uint8_t* bgr, int width, int height, double timestamp) {
  return Luma<2, 1, 0, 3>(bgr, width, height, timestamp);
}

FaceCameraIntrinsics FaceCameraIntrinsics::ForPicture(int width, int height) {
  FaceCameraIntrinsics k;
  // A focal length equal to the width gives a horizontal view of about 53 degrees; the minimum of
  // 1 keeps it positive.
  k.fx = k.fy = float(std::max(width, 1));
  k.cx = float(width) / 2;
  k.cy = float(height) / 2;
  return k;
}

float FaceCameraIntrinsics::FovXDegrees(int width) const {
  return fx > 0 ? 2.0f * std::atan(float(width) / (2.0f * fx)) * 57.29577951f : 0.0f;
}

float FaceCameraIntrinsics::FovYDegrees(int height) const {
  return fy > 0 ? 2.0f * std::atan(float(height) / (2.0f * fy)) * 57.29577951f : 0.0f;
}

}  // namespace rt
