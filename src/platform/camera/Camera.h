#pragma once
// Cameras: orthographic or perspective projection of the scene onto a screen of
// pixelWidth x pixelHeight pixels. Screen points are in pixels from the bottom-left corner;
// their z is the distance in front of the camera (world units). A camera looks along its
// transform's +z axis with +y up.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/image/Texture.h"
#include "platform/runtime/Math.h"

namespace rt {

// Row-major 4x4 matrix (m[row][col]) acting on column vectors.
struct Matrix4x4 {
  float m[4][4]{};
  static Matrix4x4 Identity();
  Matrix4x4 operator*(const Matrix4x4& o) const;
  // Applies the matrix to (p, 1) and divides by w.
  Vec3 MultiplyPoint(Vec3 p) const;
  // Applies the matrix to (x, y, z, w).
  void Multiply(const float in[4], float out[4]) const;
  // The inverse; the identity for a singular matrix.
  Matrix4x4 Inverse() const;
  static Matrix4x4 Scale(Vec3 s);
  // The turn `q` (no translation, unit scale).
  static Matrix4x4 Rotation(Quat q);
};

// A pin-hole camera's picture geometry: focal lengths and principal point in pixels of a
// width x height picture, rows from the top (the trackers' convention).
struct PinholeIntrinsics {
  double fx = 0, fy = 0, cx = 0, cy = 0;
  int width = 0, height = 0;
};

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit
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
  // The object layers (GameObject::layer, 0..31) this camera draws: bit n for layer n.
  std::uint32_t cullingMask = 0xffffffffu;
  // Cameras draw their meshes in ascending depth, each camera's over the ones before.
  float depth = 0;
  bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }

  // The part of the screen the camera draws into, as fractions of it from the bottom-left
  // (x, y, width, height); the projection fills that part.
  Rect rect{0, 0, 1, 1};

  // Width over height of the part of the screen drawn into.
  float aspect() const {
    const float w = float(pixelWidth) * rect.width, h = float(pixelHeight) * rect.height;
    return h > 0 && w > 0 ? w / h : 1.0f;
  }

  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The ray from the camera through a screen point (pixels from the bottom-left).
  CameraRay ScreenPointToRay(Vec2 screen) const;
  // Projection in the OpenGL convention (view space looks down -z; clip depth -1..1): the
  // one set last, else the one made from the fields above.
  Matrix4x4 projectionMatrix() const;
  // A projection of one's own (until ResetProjectionMatrix); the screen conversions and the
  // drawing of meshes follow it.
  void SetProjectionMatrix(const Matrix4x4& projection);
  void ResetProjectionMatrix();
  bool hasCustomProjection() const { return custom_; }
  // Sees the world as the pin-hole camera of `picture` does, with that picture shown on the
  // screen rectangle `shownAt` (screen pixels from the bottom-left: x, y, width, height):
  // a point the picture shows at pixel (u, v) lands on the screen where the picture shows
  // that pixel. The camera's +z is the lens axis, +y the picture's up.
  void SetPinholeProjection(const PinholeIntrinsics& picture, float shownX, float shownY, float shownWidth,
                            float shownHeight);
  // World to view space (the same convention).
  Matrix4x4 worldToCameraMatrix() const;

  // The first active camera tagged "MainCamera", in activation order; null when none.
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool custom_ = false;
  Matrix4x4 projection_;
};

}  // namespace rt
