/*
 * Drives five small visual helpers and checks what they leave on the image, texture rectangle,
 * collider or transform they act on. Objects come from the scene fixture and time moves when the
 * driver runs, so durations are engine time and not wall-clock time. MakeCamera supplies the view
 * for the two tests that turn pixels into world units.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/bodies/Collider2D.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"
#include "presentation/BlinkingEffect.h"
#include "presentation/ChangeImageAndBlink.h"
#include "presentation/ScreenEdgeColliderUtility.h"
#include "presentation/SpriteScreenClamper.h"
#include "presentation/UIImageScroll.h"

namespace {

class PresentationTest : public ::testing::Test, public SceneFixture {
 protected:
  // Fixes the pixel size by hand so that screen-to-world results do not depend on a real window.
  // With ortho set, half the visible height is orthoSize and half the width is orthoSize * width /
  // height.
  rt::Camera& MakeCamera(int width, int height, float orthoSize, bool ortho = true) {
    auto& o = Make("camera", {0, 0, -10});
    o.SetTag("MainCamera");
    auto& cam = o.AddComponent<rt::Camera>();
    cam.pixelWidth = width;
    cam.pixelHeight = height;
    cam.orthographicSize = orthoSize;
    cam.orthographic = ortho;
    return cam;
  }
};

TEST_F(PresentationTest, BlinkingFiresOnAndOffATenthOfASecondApartThenCompletes) {
  // A blink phase of 0.1 s is then two whole frames, so the times below land on the expected
  // two-decimal strings.
  driver.SetFrameDelta(0.05f);
  auto& blink = Make("blink").AddComponent<BlinkingEffect>();
  std::vector<std::string> seen;
  double t0 = 0;
  auto at = [&](const char* what) {
    // what is copied because the parameter is gone once at returns, while t0 stays a reference so
    // that each run is timed from its own start.
    return [&, what] {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%s@%.2f", what, engine.time() - t0);
      seen.push_back(buf);
    };
  };
  blink.OnBlinkingStart.AddListener(at("start"));
  blink.OnBlinkingOn.AddListener(at("on"));
  blink.OnBlinkingOff.AddListener(at("off"));
  blink.OnBlinkingComplete.AddListener(at("complete"));
  t0 = engine.time();
  blink.StartBlink(3);
  driver.RunFor(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"start@0.00", "on@0.00", "off@0.10", "on@0.20", "off@0.30", "on@0.40",
                                           "off@0.50", "complete@0.60"}));
  seen.clear();
  t0 = engine.time();
  // With a count of zero, start and complete both fire inside the call: no frame runs before the
  // check.
  blink.StartBlink(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"start@0.00", "complete@0.00"}));
}

TEST_F(PresentationTest, TheWarningImageSwapsPulsesAndStopsFullyOpaqueAndWhite) {
  auto& o = Make("timer");
  auto& image = o.AddComponent<rt::Image>();
  image.sprite = "icon_timer";
  auto& warning = o.AddComponent<ChangeImageAndBlink>();
  warning.changeImage = "icon_timer_danger";
  // No frame has run yet, so the default was taken while the component was being added, which is
  // why the sprite is set before that.
  EXPECT_EQ(warning.defaultImage, "icon_timer");
  warning.StartChangeImage();
  EXPECT_EQ(image.sprite, "icon_timer_danger");
  warning.StartBlink();
  driver.RunFor(0.15);
  EXPECT_GT(image.color.a, 0.05f);
  EXPECT_LT(image.color.a, 0.95f) << "half-way through a pulse";
  warning.StopBlink();
  warning.SetDefaultImage();
  // Running on after the stop would reveal a pulse that still changes the alpha.
  driver.RunFor(0.5);
  EXPECT_EQ(image.color, rt::Color::White());
  EXPECT_EQ(image.sprite, "icon_timer");
}

TEST_F(PresentationTest, ScrollingMovesTheTextureRectangleAlongItsAxis) {
  auto& o = Make("background");
  auto& raw = o.AddComponent<rt::RawImage>();
  auto& scroll = o.AddComponent<UIImageScroll>();
  scroll.UpdateScrollSpeed(0.5f);
  driver.RunFor(1.0);
  EXPECT_NEAR(raw.uvRect.x, 0.5f, 0.01f);
  EXPECT_EQ(raw.uvRect.y, 0.0f);
  scroll.direction = ScrollDirection::Vertical;
  driver.RunFor(1.0);
  EXPECT_NEAR(raw.uvRect.y, 0.5f, 0.01f);
  EXPECT_EQ(raw.uvRect.width, 1.0f);
  EXPECT_EQ(raw.uvRect.height, 1.0f);
}

TEST_F(PresentationTest, EdgeCollidersFollowAPixelRectangleOrReportAMissingOrPerspectiveCamera) {
  auto& strip = Make("strip");
  ScreenEdgeColliderUtility none(&strip, nullptr);
  EXPECT_EQ(none.CreateCollider(0, 1080, 200), nullptr);
  EXPECT_TRUE(rt::Log::Contains("Camera.main not found, failed to create edge colliders"));

  auto& cam = MakeCamera(1080, 1920, 8);
  cam.orthographic = false;
  ScreenEdgeColliderUtility persp(&strip, &cam);
  EXPECT_EQ(persp.CreateCollider(0, 1080, 200), nullptr);
  EXPECT_TRUE(rt::Log::Contains("Camera.main is not Orthographic, failed to create edge colliders"));
  EXPECT_EQ(strip.GetComponent<rt::EdgeCollider2D>(), nullptr) << "nothing is made on failure";

  cam.orthographic = true;
  ScreenEdgeColliderUtility util(&strip, &cam);
  rt::EdgeCollider2D* edge = util.CreateCollider(0, 1080, 200);
  ASSERT_NE(edge, nullptr);
  // The camera shows 16 units over 1920 pixels: w = 8 * 1080 / 1920 = 4.5, and a strip of 200
  // pixels is about 1.667 units high, so top is about -6.333.
  const float w = 8 * 1080.0f / 1920, bottom = -8, top = -8 + 200.0f / 1920 * 16;
  // The outline goes up the left side and round to its first corner again, so four corners need
  // five points.
  const std::vector<rt::Vec2> expected{{-w, bottom}, {-w, top}, {w, top}, {w, bottom}, {-w, bottom}};
  ASSERT_EQ(edge->points().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(edge->points()[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(edge->points()[i].y, expected[i].y, 1e-4f) << i;
  }
  EXPECT_EQ(util.CreateCollider(100, 980, 1920), edge) << "the same collider is reshaped";
  EXPECT_NEAR(edge->bounds().size().y, 16.0f, 1e-3f);
}

TEST_F(PresentationTest, ASpriteIsHeldInsideTheScreenByItsHalfWidth) {
  MakeCamera(1000, 1000, 5);  // the screen spans x -5..5
  auto& o = Make("paddle", {0, -3, 2});
  o.AddComponent<rt::SpriteRenderer>().size = {2, 0.5f};
  auto& clamp = o.AddComponent<SpriteScreenClamper>();
  EXPECT_FLOAT_EQ(clamp.minX, -5);
  EXPECT_FLOAT_EQ(clamp.maxX, 5);
  EXPECT_FLOAT_EQ(clamp.spriteHalfSize, 1);
  // The centre may go as far as the screen edge less the half width: 9 is held at 5 - 1 = 4, -9 at
  // -4, and 1.5 lies inside and is kept.
  for (auto [x, held] : {std::pair{9.0f, 4.0f}, std::pair{-9.0f, -4.0f}, std::pair{1.5f, 1.5f}}) {
    o.transform().SetPosition({x, -3, 2});
    driver.Step();
    EXPECT_FLOAT_EQ(o.transform().position().x, held) << x;
    EXPECT_FLOAT_EQ(o.transform().position().y, -3);
    EXPECT_FLOAT_EQ(o.transform().position().z, 0) << "z goes to 0";
  }
}

}  // namespace
