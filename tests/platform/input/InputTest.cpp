/*
 * Checks that input set between frames becomes visible when the driver steps, and for how many
 * frames. Tests press, release or set values on the shared Input object, call driver.Step() to
 * start a frame, then query it. Axis values and held keys persist across frames, while down and up
 * reports last for one.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/input/Input.h"

namespace {

class InputTest : public ::testing::Test, public SceneFixture {
 protected:
  rt::Input& input = rt::Input::Get();
};

TEST_F(InputTest, AxesAreLatchedAtTheStartOfAFrameAndClamped) {
  input.SetAxis("Horizontal", 2.5f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f) << "seen from the next frame on";
  driver.Step();
  EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
  input.SetAxis("Horizontal", -0.25f);
  driver.Step(3);
  EXPECT_EQ(input.GetAxis("Horizontal"), -0.25f) << "holds until set again";
  // The right arrow counts as +1 on the horizontal axis, so -0.25 + 1 gives 0.75; W alone brings
  // the vertical axis to 1.
  input.PressKey(rt::KeyCode::RightArrow);
  input.PressKey(rt::KeyCode::W);
  driver.Step();
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.75f) << "keys add to the set value";
  EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
  EXPECT_EQ(input.GetAxis("Unknown"), 0.0f);
}

TEST_F(InputTest, KeysAndPointerReportDownHeldAndUpOnTheRightFrames) {
  input.PressKey(rt::kBackKey);
  input.PointerDown({100, 200});
  driver.Step();
  EXPECT_TRUE(input.GetKeyDown(rt::kBackKey));
  EXPECT_TRUE(input.GetKey(rt::kBackKey));
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.pointerPosition(), (rt::Vec2{100, 200}));
  driver.Step();
  EXPECT_FALSE(input.GetKeyDown(rt::kBackKey)) << "down for one frame only";
  EXPECT_TRUE(input.GetKey(rt::kBackKey));
  EXPECT_TRUE(input.GetPointer());
  EXPECT_FALSE(input.GetPointerDown());
  input.ReleaseKey(rt::kBackKey);
  // Releasing also moves the pointer to the release point.
  input.PointerUp({110, 190});
  driver.Step();
  EXPECT_TRUE(input.GetKeyUp(rt::kBackKey));
  EXPECT_FALSE(input.GetKey(rt::kBackKey));
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_EQ(input.pointerPosition(), (rt::Vec2{110, 190}));

  // A tap between two frames is still seen, as down and up in the same frame.
  input.PressKey(rt::KeyCode::Space);
  // Released before any step, so both events must be remembered until the next frame although the
  // key is no longer held.
  input.ReleaseKey(rt::KeyCode::Space);
  driver.Step();
  EXPECT_TRUE(input.GetKeyDown(rt::KeyCode::Space));
  EXPECT_TRUE(input.GetKeyUp(rt::KeyCode::Space));
  EXPECT_FALSE(input.GetKey(rt::KeyCode::Space));
}

}  // namespace
