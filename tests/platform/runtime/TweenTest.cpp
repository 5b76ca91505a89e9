/*
 * Checks tweens by starting one on a scene object, running the driver for a set time and reading
 * the animated value back. Covered are completion, endless loops, killing, a target destroyed
 * midway and a prepared component that waits for its start call. Values read partway have
 * tolerances because time advances in frames.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

class TweenTest : public ::testing::Test, public RuntimeFixture {};

TEST_F(TweenTest, FadeReachesItsValueAfterItsDurationAndCallsBack) {
  auto& o = scene->CreateObject("canvas");
  auto& g = o.AddComponent<rt::CanvasGroup>();
  g.alpha = 0;
  double doneAt = -1;
  double start = engine.time();
  rt::DoFade(g, 1.0f, 1.0f)->OnComplete([&] { doneAt = engine.time(); });
  driver.RunFor(0.5);
  // Linear easing would be at about 0.5 here, so a value clearly above it shows the faster start.
  EXPECT_GT(g.alpha, 0.5f) << "default easing starts fast";
  EXPECT_LT(g.alpha, 1.0f);
  driver.RunFor(0.51);
  EXPECT_FLOAT_EQ(g.alpha, 1.0f);
  // The callback may come up to one frame late, which at 60 frames a second is 1/60 of a second.
  EXPECT_NEAR(doneAt - start, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(TweenTest, RelativeMoveLoopsBackAndForthUntilKilledWhereItIs) {
  auto& o = scene->CreateObject("arrow");
  o.transform().SetLocalPosition({1, 0, 0});
  auto t = rt::DoLocalMoveBy(o.transform(), {0, 2, 0}, 0.5f);
  // A count of -1 repeats without end. Each leg takes 0.5 seconds, so y goes from 0 to 2 and is
  // back at 0 after one second.
  t->SetLoops(-1, rt::LoopType::Yoyo).SetEase(rt::Ease::Linear);
  driver.RunFor(0.5);
  EXPECT_NEAR(o.transform().localPosition().y, 2, 0.05);
  driver.RunFor(0.5);
  EXPECT_NEAR(o.transform().localPosition().y, 0, 0.05);
  // Half of a leg, which leaves y near 1. Killing there must neither finish the leg nor return to
  // the start.
  driver.RunFor(0.25);
  t->Kill();
  float y = o.transform().localPosition().y;
  driver.RunFor(1);
  EXPECT_FLOAT_EQ(o.transform().localPosition().y, y);
  EXPECT_NEAR(y, 1, 0.1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsQuietly) {
  auto& o = scene->CreateObject("gone");
  auto& g = o.AddComponent<rt::CanvasGroup>();
  bool completed = false;
  rt::DoFade(g, 0, 1)->OnComplete([&] { completed = true; });
  rt::Component::Destroy(o);
  driver.RunFor(2);
  EXPECT_FALSE(completed);
  // The tween must also have left the active list, not just skipped its callback.
  EXPECT_EQ(rt::Tweens::Get().ActiveCount(), 0u);
}

TEST_F(TweenTest, PreparedAnimationStartsByReference) {
  auto& o = scene->CreateObject("panel");
  auto& g = o.AddComponent<rt::CanvasGroup>();
  auto& anim = o.AddComponent<rt::TweenAnimation>();
  anim.kind = rt::TweenAnimation::Kind::Fade;
  anim.endValue = 0.25f;
  anim.duration = 0.2f;
  driver.RunFor(0.5);
  EXPECT_FLOAT_EQ(g.alpha, 1.0f) << "not started until asked";
  anim.DOPlay();
  driver.RunFor(0.3);
  EXPECT_FLOAT_EQ(g.alpha, 0.25f);
}
