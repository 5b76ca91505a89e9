#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {
std::vector<Camera*>& Active() {
  static std::vector<Camera*> cameras;
  return cameras;
}
const bool kRegistered = [] {
  Engine::AddResetHook([] { Active().clear(); });
  return true;
}();
}  // namespace

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
  return r;
}

Vec3 Matrix4x4::MultiplyPoint(Vec3 p) const {
  float v[4] = {p.x, p.y, p.z, 1};
  float out[4] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) out[i] += m[i][k] * v[k];
  float w = out[3] == 0 ? 1 : out[3];
  return {out[0] / w, out[1] / w, out[2] / w};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  float ndcX = pixelWidth > 0 ? screen.x / float(pixelWidth) * 2 - 1 : 0;
  float ndcY = pixelHeight > 0 ? screen.y / float(pixelHeight) * 2 - 1 : 0;
  float halfH = orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  Vec3 local{ndcX * halfH * aspect(), ndcY * halfH, screen.z};
  const Transform& t = transform();
  return t.position() + t.rotation().Rotate(local);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = t.rotation().Inverse().Rotate(world - t.position());
  float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  if (halfH == 0) return {0, 0, local.z};
  float ndcX = local.x / (halfH * aspect());
  float ndcY = local.y / halfH;
  return {(ndcX + 1) * 0.5f * float(pixelWidth), (ndcY + 1) * 0.5f * float(pixelHeight), local.z};
}

Matrix4x4 Camera::projectionMatrix() const {
  Matrix4x4 p;
  float n = nearClipPlane, f = farClipPlane;
  if (orthographic) {
    float top = orthographicSize, right = orthographicSize * aspect();
    p.m[0][0] = 1 / right;
    p.m[1][1] = 1 / top;
    p.m[2][2] = -2 / (f - n);
    p.m[2][3] = -(f + n) / (f - n);
    p.m[3][3] = 1;
  } else {
    float cot = 1 / std::tan(fieldOfView * 0.5f * kDegToRad);
    p.m[0][0] = cot / aspect();
    p.m[1][1] = cot;
    p.m[2][2] = (f + n) / (n - f);
    p.m[2][3] = 2 * f * n / (n - f);
    p.m[3][2] = -1;
  }
  return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  Quat q = t.rotation();
  // Rows are the camera's axes in world space; its forward becomes -z.
  Vec3 rows[3] = {q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, -1})};
  Vec3 pos = t.position();
  Matrix4x4 r = Matrix4x4::Identity();
  for (int i = 0; i < 3; ++i) {
    r.m[i][0] = rows[i].x;
    r.m[i][1] = rows[i].y;
    r.m[i][2] = rows[i].z;
    r.m[i][3] = -(rows[i].x * pos.x + rows[i].y * pos.y + rows[i].z * pos.z);
  }
  return r;
}

Camera* Camera::main() {
  for (auto* c : Active())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Active(); }

void Camera::OnEnable() { Active().push_back(this); }
void Camera::OnDisable() { std::erase(Active(), this); }

}  // namespace rt
