/*
 * Checks the camera's conversions between screen and world, its matrices, and the choice of the
 * main camera. The cameras share a 720x1280 portrait screen, so expected values can be worked out
 * by hand. Screen conversion is first tested against fixed numbers and then serves as the
 * reference for the matrix product. No frame is stepped: results must follow from the current
 * component and transform state.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/camera/Camera.h"

using rt::Vec3;

namespace {

class CameraTest : public ::testing::Test, public SceneFixture {
 protected:
  // orthographicSize is half the view height, so 8 gives a view 16 high and 16 * 720 / 1280 = 9
  // wide. fieldOfView is vertical and matters to the perspective cameras alone.
  rt::Camera& MakeCamera(const char* name, Vec3 at, bool ortho, const char* tag = "MainCamera") {
    auto& o = Make(name, at);
    o.SetTag(tag);
    auto& cam = o.AddComponent<rt::Camera>();
    cam.orthographic = ortho;
    cam.orthographicSize = 8;
    cam.fieldOfView = 90;
    cam.pixelWidth = 720;
    cam.pixelHeight = 1280;
    return cam;
  }
};

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWaysForBothProjections) {
  auto& ortho = MakeCamera("ortho", {1, 2, -10}, true);
  auto& persp = MakeCamera("persp", {0, 0, -10}, false, "Untagged");
  struct Case {
    rt::Camera* cam;
    Vec3 screen;
    Vec3 world;
  };
  // Screen z is the distance in front of the camera, so depth 10 from z = -10 lands on z = 0.
  // Screen x = 540 is three quarters across: (0.75 - 0.5) * 9 = 2.25 right of the centre. For the
  // last case the view at depth 20 is 40 high and 22.5 wide, so y = 960 gives (0.75 - 0.5) * 40 =
  // 10 and the right edge gives 11.25.
  const Case cases[] = {
      {&ortho, {0, 0, 0.3f}, {1 - 4.5f, 2 - 8, -9.7f}},
      {&ortho, {720, 1280, 10}, {1 + 4.5f, 2 + 8, 0}},
      {&ortho, {360, 640, 10}, {1, 2, 0}},
      {&ortho, {540, 0, 10}, {1 + 2.25f, 2 - 8, 0}},
      // 90 degrees of view: at 10 units the view is 20 high and 20 * 9/16 wide.
      {&persp, {0, 0, 10}, {-5.625f, -10, 0}},
      {&persp, {720, 960, 20}, {11.25f, 10, 10}},
  };
  for (const auto& c : cases) {
    ExpectNear(c.cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, "screen to world");
    ExpectNear(c.cam->WorldToScreenPoint(c.world), c.screen, 1e-2f, "world to screen");
  }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheScreenConversion) {
  for (bool ortho : {true, false}) {
    auto& cam = MakeCamera(ortho ? "o" : "p", {0.5f, -1, -10}, ortho);
    // The roll of 30 degrees makes the view matrix contain a rotation; with an upright camera, an
    // error in that part would go unnoticed.
    cam.transform().SetRotation(rt::Quat::Euler(0, 0, 30));
    rt::Matrix4x4 m = cam.projectionMatrix() * cam.worldToCameraMatrix();
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{2, 3, 5}, Vec3{-3, 1, -4}}) {
      Vec3 ndc = m.MultiplyPoint(world);
      Vec3 screen = cam.WorldToScreenPoint(world);
      // Normalized coordinates run from -1 to 1, so 0 maps to pixel 360 of 720. For the
      // perspective camera this holds only if MultiplyPoint divides by w.
      EXPECT_NEAR((ndc.x + 1) * 0.5f * 720, screen.x, 1e-2f) << (ortho ? "ortho" : "perspective");
      EXPECT_NEAR((ndc.y + 1) * 0.5f * 1280, screen.y, 1e-2f) << (ortho ? "ortho" : "perspective");
    }
    // The near plane maps to depth -1 and the far plane to +1.
    Vec3 fwd = cam.transform().rotation().Rotate({0, 0, 1});
    Vec3 atNear = cam.transform().position() + fwd * cam.nearClipPlane;
    Vec3 atFar = cam.transform().position() + fwd * cam.farClipPlane;
    EXPECT_NEAR(m.MultiplyPoint(atNear).z, -1.0f, 1e-3f);
    EXPECT_NEAR(m.MultiplyPoint(atFar).z, 1.0f, 1e-3f);
    cam.gameObject().SetActive(false);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveCameraTaggedMainCamera) {
  EXPECT_EQ(rt::Camera::main(), nullptr);
  // Created first but with another tag, so it would be returned if main() looked at creation order
  // alone.
  MakeCamera("ui", {}, true, "Untagged");
  auto& first = MakeCamera("first", {}, true);
  auto& second = MakeCamera("second", {}, true);
  EXPECT_EQ(rt::Camera::main(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(rt::Camera::main(), &second);
  // This disables the component and leaves its object active, the second way a camera can drop out
  // of the choice.
  second.SetEnabled(false);
  EXPECT_EQ(rt::Camera::main(), nullptr);
  // The second camera is still disabled, so this shows that a reactivated camera is found again,
  // not how two candidates are ranked.
  first.gameObject().SetActive(true);
  EXPECT_EQ(rt::Camera::main(), &first);
}

}  // namespace
