#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"

namespace {

TEST(Letterbox, FitsThePictureCentredWithBarsOnTheFreeSides) {
  struct Case {
    int windowW, windowH;
    rt::Viewport expected;
  };
  const Case cases[] = {
      {450, 800, {0, 0, 450, 800, 0.625f}},      // same shape: no bars
      {900, 800, {225, 0, 450, 800, 0.625f}},    // wide: bars left and right
      {450, 1000, {0, 100, 450, 800, 0.625f}},   // tall: bars above and below
      {1440, 2560, {0, 0, 1440, 2560, 2.0f}},    // larger than the picture
      {0, 800, {0, 0, 0, 0, 1.0f}},              // minimised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
    rt::Viewport v = rt::FitLetterbox(c.windowW, c.windowH, 720, 1280);
    EXPECT_EQ(v.x, c.expected.x);
    EXPECT_EQ(v.y, c.expected.y);
    EXPECT_EQ(v.width, c.expected.width);
    EXPECT_EQ(v.height, c.expected.height);
    EXPECT_FLOAT_EQ(v.scale, c.expected.scale);
  }
}

TEST(Letterbox, WindowPointsBecomeLogicalPointsFromTheBottomLeft) {
  const rt::Viewport wide = rt::FitLetterbox(900, 800, 720, 1280);
  struct Case {
    rt::Vec2 window;
    rt::Vec2 logical;
    bool inside;
  };
  const Case cases[] = {
      {{450, 400}, {360, 640}, true},   // centre
      {{225, 0}, {0, 1280}, true},      // top-left corner of the picture
      {{675, 800}, {720, 0}, true},     // bottom-right corner
      {{100, 200}, {0, 960}, false},    // on the left bar: held at the edge
      {{890, 600}, {720, 320}, false},  // on the right bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.x << "," << c.window.y);
    bool inside = !c.inside;
    rt::Vec2 p = rt::WindowToLogical(wide, 720, 1280, c.window, &inside);
    EXPECT_NEAR(p.x, c.logical.x, 1e-3f);
    EXPECT_NEAR(p.y, c.logical.y, 1e-3f);
    EXPECT_EQ(inside, c.inside);
  }
}

}  // namespace
