#pragma once
// Cameras: orthographic or perspective projection of the scene onto a screen of
// pixelWidth x pixelHeight pixels. Screen points are in pixels from the bottom-left corner;
// their z is the distance in front of the camera (world units). A camera looks along its
// transform's +z axis with +y up.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

// Row-major 4x4 matrix (m[row][col]) acting on column vectors.
struct Matrix4x4 {
  float m[4][4]{};
  static Matrix4x4 Identity();
  Matrix4x4 operator*(const Matrix4x4& o) const;
  // Applies the matrix to (p, 1) and divides by w.
  Vec3 MultiplyPoint(Vec3 p) const;
};

class Camera : public Component {
 public:
  bool orthographic = true;
  float orthographicSize = 5;  // half the view's height, world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  int pixelWidth = 720;
  int pixelHeight = 1280;

  float aspect() const { return pixelHeight > 0 ? float(pixelWidth) / float(pixelHeight) : 1.0f; }

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Projection in the OpenGL convention (view space looks down -z; clip depth -1..1).
  Matrix4x4 projectionMatrix() const;
  // World to view space (the same convention).
  Matrix4x4 worldToCameraMatrix() const;

  // The first active camera tagged "MainCamera", in activation order; null when none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rt
