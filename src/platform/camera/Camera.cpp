/*
 * Converts points between the world, the camera's view and screen pixels, and builds the matching
 * matrices. Two routes run side by side: one works from the camera's fields and viewport rect, the
 * other from a projection matrix set by the caller, and custom_ picks between them. The transform
 * looks along +z while the matrices look along -z, so the matrix routes flip z on the way in or
 * out. Enabled cameras sit in a shared list in order of activation, which main() searches.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace rt {
namespace {
// A function-local static exists from its first use, whatever order the static initialisers of
// other files run in.
std::vector<Camera*>& Active() {
  static std::vector<Camera*> cameras;
  return cameras;
}
const bool kRegistered = [] {
  // Drops the camera pointers on an engine reset, so none from before it stay listed.
  Engine::AddResetHook([] { Active().clear(); });
  return true;
}();
}  // namespace

Matrix4x4 Matrix4x4::Identity() {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

// With column vectors, a * b applies b first and then a.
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

// out is written while in is still being read, so the two must be different arrays.
void Matrix4x4::Multiply(const float in[4], float out[4]) const {
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int k = 0; k < 4; ++k) out[i] += m[i][k] * in[k];
  }
}

// Gauss-Jordan elimination in doubles: the left half starts as the matrix and the right half as
// the identity. The row steps that turn the left into the identity turn the right into the
// inverse.
Matrix4x4 Matrix4x4::Inverse() const {
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    // Swapping in the largest entry of the column avoids dividing by a zero or tiny diagonal
    // value, which an invertible matrix can have.
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12) return Identity();
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    // The column is cleared above and below the pivot, so no back substitution is needed.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = float(a[i][j + 4]);
  return r;
}

Matrix4x4 Matrix4x4::Rotation(Quat q) {
  Matrix4x4 r = Identity();
  // The columns of a rotation matrix are the turned unit axes.
  const Vec3 axes[3] = {q.Rotate({1, 0, 0}), q.Rotate({0, 1, 0}), q.Rotate({0, 0, 1})};
  for (int c = 0; c < 3; ++c) {
    r.m[0][c] = axes[c].x;
    r.m[1][c] = axes[c].y;
    r.m[2][c] = axes[c].z;
  }
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vec3 s) {
  Matrix4x4 r = Identity();
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

void Camera::SetProjectionMatrix(const Matrix4x4& projection) {
  projection_ = projection;
  custom_ = true;
}

// The stored matrix stays but is no longer read.
void Camera::ResetProjectionMatrix() { custom_ = false; }

void Camera::SetPinholeProjection(const PinholeIntrinsics& k, float shownX, float shownY, float shownWidth,
                                  float shownHeight) {
  // Checked before the first write, so refused input leaves the camera as it was.
  if (k.width <= 0 || k.height <= 0 || k.fx <= 0 || k.fy <= 0 || pixelWidth <= 0 || pixelHeight <= 0) return;
  orthographic = false;
  // A 640x480 picture shown at 1280x960 gives a scale of 2, so a focal length of 500 becomes 1000
  // screen pixels.
  double sx = shownWidth / k.width, sy = shownHeight / k.height;
  // Focal lengths and principal point in screen pixels, the point measured from the bottom.
  double fx = k.fx * sx, fy = k.fy * sy;
  double cx = shownX + k.cx * sx;
  // Picture rows count down and screen rows count up: cy = 200 in that picture, shown from y = 0,
  // lands at 0 + 960 - 400 = 560.
  double cy = shownY + shownHeight - k.cy * sy;
  double sw = pixelWidth, sh = pixelHeight;
  // The planes are baked into the matrix, so a later change to them needs another call.
  float n = nearClipPlane, f = farClipPlane;
  Matrix4x4 p;
  p.m[0][0] = float(2 * fx / sw);
  // Points in front have negative z and w = -z, so this term reaches the screen with its sign
  // turned. For cx = 800 on a 1280 wide screen it is -0.25, the lens axis lands at +0.25, and that
  // is pixel 800.
  p.m[0][2] = float(1 - 2 * cx / sw);
  p.m[1][1] = float(2 * fy / sh);
  p.m[1][2] = float(1 - 2 * cy / sh);
  p.m[2][2] = (f + n) / (n - f);
  p.m[2][3] = 2 * f * n / (n - f);
  p.m[3][2] = -1;
  // The custom matrix doesn't use this field; it keeps the vertical angle right for code that
  // reads it. A screen height of 960 with fy = 480 gives 90 degrees.
  fieldOfView = float(2 * std::atan(sh * 0.5 / fy) / kDegToRad);
  SetProjectionMatrix(p);
}

// screen.z is depth along the camera's forward axis, not distance along the ray through the pixel.
Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  if (custom_) {
    // Unproject the screen point on the near plane to get its view-space direction.
    float ndc[4] = {pixelWidth > 0 ? screen.x / float(pixelWidth) * 2 - 1 : 0,
                    pixelHeight > 0 ? screen.y / float(pixelHeight) * 2 - 1 : 0, -1, 1};
    float v[4];
    projection_.Inverse().Multiply(ndc, v);
    if (v[3] == 0) v[3] = 1;
    Vec3 view{v[0] / v[3], v[1] / v[3], v[2] / v[3]};
    // Flips z to the transform's side and stretches the point to the wanted depth: view (0.1, 0,
    // -0.3) with screen.z = 3 becomes (1, 0, 3).
    Vec3 local = view.z != 0 ? Vec3{view.x, view.y, -view.z} * (screen.z / -view.z) : Vec3{0, 0, screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation().Rotate(local);
  }
  const float vw = float(pixelWidth) * rect.width, vh = float(pixelHeight) * rect.height;
  // Pixels are measured within the viewport: with 720 pixels and a rect of x 0.5, width 0.5, pixel
  // 540 gives (540 - 360) / 360 * 2 - 1 = 0, its centre.
  float ndcX = vw > 0 ? (screen.x - rect.x * float(pixelWidth)) / vw * 2 - 1 : 0;
  float ndcY = vh > 0 ? (screen.y - rect.y * float(pixelHeight)) / vh * 2 - 1 : 0;
  // Half the view's height at that depth: fixed when orthographic, growing with distance in
  // perspective, about 5.77 at depth 10 for 60 degrees.
  float halfH = orthographic ? orthographicSize : screen.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  Vec3 local{ndcX * halfH * aspect(), ndcY * halfH, screen.z};
  const Transform& t = transform();
  return t.position() + t.rotation().Rotate(local);
}

// The returned z is negative for a point behind the camera, where x and y may still fall on the
// screen, so callers must look at z.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Transform& t = transform();
  Vec3 local = t.rotation().Inverse().Rotate(world - t.position());
  if (custom_) {
    float view[4] = {local.x, local.y, -local.z, 1}, clip[4];
    projection_.Multiply(view, clip);
    float w = clip[3] == 0 ? 1 : clip[3];
    return {(clip[0] / w + 1) * 0.5f * float(pixelWidth), (clip[1] / w + 1) * 0.5f * float(pixelHeight), local.z};
  }
  float halfH = orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * kDegToRad);
  // A perspective view has no height at depth 0, so this returns before the divisions below.
  if (halfH == 0) return {0, 0, local.z};
  float ndcX = local.x / (halfH * aspect());
  float ndcY = local.y / halfH;
  return {(rect.x + (ndcX + 1) * 0.5f * rect.width) * float(pixelWidth),
          (rect.y + (ndcY + 1) * 0.5f * rect.height) * float(pixelHeight), local.z};
}

// Takes two points one unit of depth apart under the same pixel, which gives parallel rays when
// orthographic and spreading ones in perspective. The ray starts on the near plane.
CameraRay Camera::ScreenPointToRay(Vec2 screen) const {
  Vec3 a = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  Vec3 b = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1});
  Vec3 d = b - a;
  float len = d.Length();
  return {a, len > 0 ? d * (1 / len) : transform().rotation().Rotate({0, 0, 1})};
}

Matrix4x4 Camera::projectionMatrix() const {
  // A custom matrix is returned as it was set, without the viewport squeeze below.
  if (custom_) return projection_;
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
  if (rect == Rect{0, 0, 1, 1}) return p;
  // Clip space squeezed into the viewport's part of the screen.
  Matrix4x4 v = Matrix4x4::Identity();
  v.m[0][0] = rect.width;
  // Moves the squeezed range to the viewport: x 0.5 and width 0.5 give scale 0.5 and offset 0.5,
  // so -1..1 becomes 0..1, the right half.
  v.m[0][3] = 2 * rect.x + rect.width - 1;
  v.m[1][1] = rect.height;
  v.m[1][3] = 2 * rect.y + rect.height - 1;
  return v * p;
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
    // Moves the camera to the origin: unturned at (0, 0, -10), the last row gives -10, so the
    // world origin lies 10 units in front.
    r.m[i][3] = -(rows[i].x * pos.x + rows[i].y * pos.y + rows[i].z * pos.z);
  }
  return r;
}

Camera* Camera::main() {
  for (auto* c : Active())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

// This is the live list, so enabling or disabling a camera while looping over it invalidates the
// loop.
const std::vector<Camera*>& Camera::allCameras() { return Active(); }

void Camera::OnEnable() { Active().push_back(this); }
void Camera::OnDisable() { std::erase(Active(), this); }

}  // namespace rt
