/*
 * Tests the animator's state machine and the sampling of transform curves. The fixture builds a
 * controller with three states whose behaviours write each entry and exit to a shared log, so the
 * order of changes can be compared as text. A state changes through Play, through a trigger or
 * when a one-shot clip ends, and the driver's frames move the clip time on. The last test samples
 * a clip at chosen times without an animator, then lets one play the same clip on the same parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/animation/Animator.h"

namespace {

// The log belongs to the fixture and must outlive this object. The name is fixed at construction,
// whereas the clip is read from the state info on entry, so a clip override becomes visible in the
// log.
struct Announcer : rt::StateMachineBehaviour {
  std::vector<std::string>* log;
  std::string name;
  Announcer(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void OnStateEnter(rt::Animator&, const rt::AnimatorStateInfo& s) override {
    log->push_back("enter " + name + " " + s.clip);
  }
  void OnStateExit(rt::Animator&, const rt::AnimatorStateInfo&) override { log->push_back("exit " + name); }
};

class AnimatorTest : public ::testing::Test, public SceneFixture {
 protected:
  std::vector<std::string> log;
  rt::Animator* animator = nullptr;
  void SetUp() override {
    auto c = std::make_shared<rt::AnimatorController>();
    // The clip entries are name, length in seconds and loop flag. Of the two one-shot states, Hit
    // names Idle as its successor, while Eat names none and so stays where it is.
    c->states = {
        {"Idle", "idle", {"turtle_idle", 1.0f, true}, 1, ""},
        {"Hit", "hurt", {"turtle_hit", 0.5f, false}, 1, "Idle"},
        {"Eat", "", {"turtle_eat", 0.4f, false}, 1, ""},
    };
    // Each row is from, to and trigger. "eat" works from Idle, while "hit" works from any state.
    c->transitions = {{"Idle", "Eat", "eat"}, {"", "Hit", "hit"}};
    auto& o = Make("turtle");
    animator = &o.AddComponent<rt::Animator>();
    // Behaviours go on before the controller, because SetController enters the default state at
    // once and that first entry would otherwise be missing from the log.
    for (const char* s : {"Idle", "Hit", "Eat"}) animator->AddBehaviour(s, std::make_shared<Announcer>(&log, s));
    animator->SetController(c);
  }
};

TEST_F(AnimatorTest, StatesAnnounceEntryAndExitAndAOneShotClipReturnsToItsNextState) {
  EXPECT_EQ(log, std::vector<std::string>{"enter Idle turtle_idle"}) << "enabling enters the default state";
  ASSERT_TRUE(animator->Play("Hit"));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsTag("hurt"));
  // 0.45 s is just short of the 0.5 s clip; the next 0.1 s brings the total to 0.55 s and past its
  // end.
  driver.RunFor(0.45);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hit"));
  driver.RunFor(0.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle")) << "after its 0.5 s";
  EXPECT_EQ(log, (std::vector<std::string>{"enter Idle turtle_idle", "exit Idle", "enter Hit turtle_hit", "exit Hit",
                                           "enter Idle turtle_idle"}));
  driver.RunFor(3);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle")) << "a looping clip stays";
  // Normalized time counts whole loops instead of wrapping at 1: about 3 s of a 1 s clip gives
  // about 3.
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 2.5f);

  EXPECT_TRUE(animator->Play("turtle_eat")) << "a state can be played by the name of its clip";
  driver.RunFor(1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Eat")) << "no next state: holds its last frame";
  EXPECT_FALSE(animator->Play("Swim"));
  EXPECT_TRUE(rt::Log::Contains("state 'Swim' could not be found"));
  // The failed Play changed nothing: the state that was current stays current.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Eat"));
}

TEST_F(AnimatorTest, TriggersFollowTransitionsFromTheirStateOrFromAnyState) {
  animator->SetTrigger("eat");
  driver.Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Eat"));
  // No transition out of Eat uses this trigger, so it is not used up. It stays set through Hit
  // until Idle is reached.
  animator->SetTrigger("eat");
  driver.Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Eat")) << "no transition from Eat on that trigger";
  animator->SetTrigger("hit");
  driver.Step();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hit")) << "from any state";
  // Hit ends after 0.5 s and leads to Idle, where the waiting trigger moves on to Eat within the
  // same 0.6 s.
  driver.RunFor(0.6);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Eat")) << "the trigger left pending fires from Idle";
}

TEST_F(AnimatorTest, ClipOverridesReplaceTheClipWhereverItPlays) {
  // Keyed by the clip's name, not the state's. The replacement brings its own length and loop
  // flag.
  animator->SetClipOverride("turtle_hit", {"turtle_hit_gold", 2.0f, false});
  log.clear();
  animator->Play("Hit");
  EXPECT_EQ(log.back(), "enter Hit turtle_hit_gold");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().length, 2.0f);
  // 1.0 s is twice the original clip's length but half the replacement's; after 2.1 s in total the
  // replacement is over as well.
  driver.RunFor(1.0);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Hit")) << "plays for the replacement's length";
  driver.RunFor(1.1);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
  animator->ClearClipOverrides();
  animator->Play("Hit");
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().clip, "turtle_hit");
}

}  // namespace

namespace {

using Property = rt::TransformCurve::Property;

TEST(TransformClipTest, CurvesMoveTurnAndScaleTheNamedPartsAndLoopingClipsWrap) {
  SceneFixture f;
  auto& root = f.Make("duck");
  auto& body = f.Make("body");
  auto& head = f.Make("head");
  body.transform().SetParent(&root.transform(), false);
  head.transform().SetParent(&body.transform(), false);
  // Sine and cosine of 45 degrees, the half angle a quaternion stores for a quarter turn.
  const float s = std::sqrt(0.5f);
  rt::AnimationClip clip{"idle", 2.0f, true, {}};
  // Paths start below the sampled root, so "body/head" is the head under the body. "body/missing"
  // matches no object and must be passed over without disturbing the other curves.
  clip.curves = {
      {"body", Property::Position, {0, 1, 2}, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}},
      // A quarter turn about y, stored as (0, -s, 0, -s) at the end: the same turn, so the
      // blend takes the short way and stays at half of it halfway.
      {"body/head", Property::Rotation, {0, 2}, {{0, 0, 0, 1}, {0, -s, 0, -s}}},
      {"", Property::Scale, {0, 2}, {{1, 1, 1, 0}, {3, 3, 3, 0}}},
      {"body/missing", Property::Position, {0}, {{9, 9, 9, 0}}},
  };
  struct Case {
    float time, bodyY, headYaw, scale;
  };
  // At 0.5 s a quarter of the 2 s clip is done: the yaw is 90 / 4 = 22.5 and the scale 1 + 2 / 4 =
  // 1.5. The last row wraps, 2.5 - 2 = 0.5, and so expects the same pose.
  const Case cases[] = {{0, 0, 0, 1}, {0.5f, 0.5f, 22.5f, 1.5f}, {1, 1, 45, 2}, {2.5f, 0.5f, 22.5f, 1.5f}};
  for (const Case& c : cases) {
    rt::SampleClip(clip, c.time, root.transform());
    EXPECT_NEAR(body.transform().localPosition().y, c.bodyY, 1e-4f) << "t=" << c.time;
    EXPECT_NEAR(head.transform().localEulerAngles().y, c.headYaw, 0.05f) << "t=" << c.time;
    EXPECT_NEAR(root.transform().localScale().x, c.scale, 1e-4f) << "t=" << c.time;
  }
  clip.loop = false;
  rt::SampleClip(clip, 5.0f, root.transform());
  EXPECT_NEAR(root.transform().localScale().x, 3.0f, 1e-4f) << "a one-shot clip holds its last key";

  // Driven by the animator: entering a state poses at once, the clip plays with the frames.
  auto controller = std::make_shared<rt::AnimatorController>();
  // Set back before the clip goes into the controller's state, since the one-shot check above
  // switched it off.
  clip.loop = true;
  controller->states = {{"Idle", "", clip, 1, ""}};
  auto& animator = root.AddComponent<rt::Animator>();
  animator.SetController(controller);
  // The one-shot sample left the scale at 3. It is back at the first key although no frame has
  // run.
  EXPECT_NEAR(root.transform().localScale().x, 1.0f, 1e-4f);
  f.driver.RunFor(1.0);
  // The body peaks at y = 1 after 1 s. It moves 1 unit a second, so 0.05 allows for about three
  // frames of difference.
  EXPECT_NEAR(body.transform().localPosition().y, 1.0f, 0.05f);
}

}  // namespace
