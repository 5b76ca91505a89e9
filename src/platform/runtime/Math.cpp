/*
 * Builds, combines and applies rotations as quaternions, and converts them to and from angles in
 * degrees. Euler and EulerAngles share one axis order and must change together.
 */
#include "platform/runtime/Math.h"

namespace rt {

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  auto axis = [](float deg, int which) {
    // A quaternion holds half the angle: 90 degrees about Y gives w and y of about 0.707.
    float h = deg * kDegToRad * 0.5f;
    Quat q;
    q.w = std::cos(h);
    (which == 0 ? q.x : which == 1 ? q.y : q.z) = std::sin(h);
    return q;
  };
  // Z first, then X, then Y: q = qy * qx * qz.
  return axis(yDeg, 1) * axis(xDeg, 0) * axis(zDeg, 2);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const float fl = forward.Length();
  if (fl <= 1e-9f) return Identity();
  const Vec3 f = forward * (1 / fl);
  Vec3 r = cross(up, f);
  // When `up` is parallel to `forward` the cross product vanishes, so world Y and then world X
  // stand in. With both pointing along Y, the X fallback gives r = (0, 0, 1).
  if (r.Length() <= 1e-6f) r = cross({0, 1, 0}, f);
  if (r.Length() <= 1e-6f) r = cross({1, 0, 0}, f);
  r = r * (1 / r.Length());
  const Vec3 u = cross(f, r);
  // The rotation matrix has columns r, u, f; its quaternion, by the largest diagonal term.
  const float m00 = r.x, m11 = u.y, m22 = f.z, trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by s, so the choice keeps s well away from zero. In this one s is four
  // times w.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Order matters: a * b applies b first, then a, which is why a parent's rotation stands on the
// left.
Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expects a unit quaternion. For 90 degrees about Y and v = (0, 0, 1), t is (1.414, 0, 0) and the
// sum is (1, 0, 0).
Vec3 Quat::Rotate(Vec3 v) const {
  // v' = q v q^-1, expanded.
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

Vec3 Quat::EulerAngles() const {
  // Inverse of the Z-X-Y composition above.
  auto wrap = [](float deg) {
    // Maps into 0 to 360: -90 becomes 270, and 359.9998 becomes 0 so that rounding noise does not
    // read as a full turn.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 359.9995f) r = 0;
    return r;
  };
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = Clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey, ez;
  if (std::fabs(sinX) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    // With X within about 0.8 degrees of straight up or down, Y and Z turn about nearly the same
    // axis. The combined turn goes to Y and Z is set to 0, so the angles read back can differ from
    // those set.
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  constexpr float r2d = 1.0f / kDegToRad;
  return {wrap(ex * r2d), wrap(ey * r2d), wrap(ez * r2d)};
}

}  // namespace rt
