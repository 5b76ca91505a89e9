/*
 * Pins down the rules of the runtime that game code relies on: order of life-cycle steps, deferred
 * destruction, transforms, scene loads, delayed calls, messages and pooling. The fixture tests act
 * on a scene and then step the driver, because much of the work happens inside a frame. The plain
 * tests cover random numbers, the clock, the log and notifications, which need no engine.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"

using rt::Vec3;

class RuntimeTest : public ::testing::Test, public RuntimeFixture {};

TEST_F(RuntimeTest, LifeCycleStepsRunInOrderAndDestructionIsDeferred) {
  auto& o = scene->CreateObject("o");
  o.AddComponent<Recorder>(j, "c");
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  driver.SetFrameDelta(0.02f);  // exactly one fixed step per frame
  driver.Step();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}))
      << "a new component starts in its first frame, before its first update, after that frame's fixed steps";
  j.entries.clear();
  driver.Step();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c.FixedUpdate", "c.Update", "c.LateUpdate"}));

  j.entries.clear();
  rt::Component::Destroy(o);
  EXPECT_TRUE(j.entries.empty()) << "destruction waits for the end of the frame";
  // Still valid when made, although destruction has been requested; it turns false once the object
  // is gone at the end of the frame.
  rt::Ref<rt::GameObject> ref(o);
  driver.Step();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c.FixedUpdate", "c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(RuntimeTest, ActivationRunsEnableAndDisableEveryTimeButAwakeAndStartOnce) {
  auto& parent = scene->CreateObject("parent");
  auto& child = scene->CreateObject("child", &parent.transform(), false);
  // Per-frame entries are turned off, so the list shows only the one-time and enable steps,
  // however many frames run.
  child.AddComponent<Recorder>(j, "c", false);
  EXPECT_TRUE(j.entries.empty()) << "an inactive object's components are not created yet";
  child.SetActive(true);
  driver.Step();
  // Only the parent is switched, yet the child records OnDisable and then OnEnable: activity
  // follows the whole chain of parents.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  driver.Step();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable", "c.OnEnable"}));
}

TEST_F(RuntimeTest, TransformsComposeThroughParents) {
  auto& parent = scene->CreateObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = scene->CreateObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: {1, 0} doubles to {2, 0}, turns by 90 degrees to {0,
  // 2} and moves to {10, 2}.
  Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  child.transform().SetPosition({0, 0, 0});
  // The inverse path: the offset {-10, 0} turned back by 90 degrees is {0, 10}, and halved it is
  // {0, 5}.
  EXPECT_NEAR(child.transform().localPosition().y, 5, 1e-4);
  // Re-parenting keeps the world placement.
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().localPosition().x, 0, 1e-4);
  // The child had no rotation of its own, so it must take over the parent's 90 degrees to look the
  // same without it.
  EXPECT_NEAR(child.transform().eulerAngles().z, 90, 1e-3);
}

TEST_F(RuntimeTest, PersistentObjectsSurviveASingleLoad) {
  engine.scenes().Register("Other", [](rt::Scene& s) { s.CreateObject("fresh"); });
  auto& keep = scene->CreateObject("keep");
  keep.DontDestroyOnLoad();
  rt::Ref<rt::GameObject> kept(keep), lost(scene->CreateObject("lost"));
  engine.scenes().LoadScene("Other");
  driver.Step();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(lost);
  EXPECT_FALSE(engine.scenes().IsLoaded("Main"));
}

TEST_F(RuntimeTest, DelayedCallsSurviveDeactivationAndDieWithTheirComponent) {
  int calls = 0;
  auto& o = scene->CreateObject("o");
  auto& c = o.AddComponent<rt::Component>();
  c.OfferOperation("Ping", [&] { ++calls; });
  c.Invoke("Ping", 0.5f);
  // Unlike a coroutine, a delayed call keeps running while its object is inactive.
  o.SetActive(false);
  driver.RunFor(0.5);
  EXPECT_EQ(calls, 1);
  // A second call is pending when the object is destroyed, and the count must stay at 1 even after
  // its time has passed.
  c.Invoke("Ping", 0.5f);
  rt::Component::Destroy(o);
  driver.RunFor(1.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(RuntimeTest, DelayedCallFiresOnTheFirstFrameAtOrAfterItsTime) {
  auto& c = scene->CreateObject("o").AddComponent<rt::Component>();
  double firedAt = -1;
  c.OfferOperation("Mark", [&] { firedAt = engine.time(); });
  driver.SetFrameDelta(0.3f);
  double start = engine.time();
  c.Invoke("Mark", 1.0f);
  driver.Step(5);
  // Frames end at 0.3, 0.6, 0.9 and 1.2 seconds. The call is due at 1.0, so it fires on the fourth
  // frame.
  EXPECT_NEAR(firedAt - start, 1.2, 1e-4);
}

TEST_F(RuntimeTest, MessagesReachOnlyComponentsThatOfferTheOperation) {
  auto& o = scene->CreateObject("o");
  int despawned = 0;
  o.AddComponent<rt::Component>().OfferOperation("Despawn", [&] { ++despawned; });
  // A component that offers nothing, and below an unknown name, must both be passed over without
  // an error.
  o.AddComponent<rt::Component>();
  o.SendMessage("Despawn");
  o.SendMessage("Unknown");
  EXPECT_EQ(despawned, 1);
}

TEST_F(RuntimeTest, PoolReusesGivenBackCopiesAndIgnoresCopiesThatAreNotOut) {
  int built = 0;
  rt::Prefab coin("Coin", [&](rt::GameObject&) { ++built; });
  auto& parent = scene->CreateObject("parent");
  // The parent is moved so that world and local positions differ: a copy spawned at x = 1 must be
  // at world x = 1, not at 6.
  parent.transform().SetPosition({5, 0, 0});
  auto& pool = engine.pool();
  auto& a = pool.Spawn(coin, {1, 2, 0}, rt::Quat::Euler(0, 0, 45), &parent.transform());
  EXPECT_TRUE(a.activeSelf());
  EXPECT_EQ(a.transform().parent(), &parent.transform());
  EXPECT_NEAR(a.transform().position().x, 1, 1e-4);
  EXPECT_NEAR(a.transform().eulerAngles().z, 45, 1e-3);
  pool.Despawn(a);
  EXPECT_FALSE(a.activeSelf());
  pool.Despawn(a);  // already back: nothing
  pool.Despawn(scene->CreateObject("stranger"));
  auto& b = pool.Spawn(coin, {0, 0, 0});
  EXPECT_EQ(&a, &b);
  // The builder ran only for the first spawn. State changed on a copy is therefore not rebuilt
  // when it is reused.
  EXPECT_EQ(built, 1);
  pool.Despawn(b, 1.0f);
  // The delay is one second: after 0.9 the copy is still out, and after 1.1 in all it is back.
  driver.RunFor(0.9);
  EXPECT_TRUE(b.activeSelf());
  driver.RunFor(0.2);
  EXPECT_FALSE(b.activeSelf());
  EXPECT_EQ(pool.FreeCount(coin), 1u);
}

TEST(RandomTest, RangesAndSeeding) {
  rt::Random r(7), same(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the upper bound of an integer range is excluded";
    EXPECT_EQ(v, same.Range(0, 3));
    float f = r.Range(0.0f, 1.0f);
    // Draws and drops a value so that both generators have used up the same number of draws;
    // otherwise the integer comparison would drift apart in the next round.
    same.Range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    sawLow |= f == 0.0f;
    sawHigh |= f == 1.0f;
  }
  rt::Random ends(1);
  int hits = 0;
  // Hitting an end exactly is rare, so up to 40 million draws are made. The loop stops early at
  // two hits, and one is enough to pass.
  for (int i = 0; i < 40000000 && hits < 2; ++i) {
    float f = ends.Range(0.0f, 1.0f);
    if (f == 1.0f || f == 0.0f) ++hits;
  }
  EXPECT_GE(hits, 1) << "float ranges include their ends";
  // An empty range gives back its lower bound, although the upper bound is normally excluded.
  EXPECT_EQ(r.Range(5, 5), 5);
}

TEST(ClockTest, TestsCanMoveTheWallClock) {
  rt::Clock c;
  auto before = c.Now();
  c.Advance(std::chrono::hours(2));
  // Real time also passes between the two readings, so the difference may exceed two hours but not
  // fall short.
  EXPECT_GE(c.Now() - before, std::chrono::hours(2));
  c.Reset();
  EXPECT_LT(c.Now() - before, std::chrono::hours(1));
}

TEST(LogTest, DebugLinesOnlyInDebugBuilds) {
  // The log is shared by the whole process, so lines from earlier tests are removed first.
  rt::Log::Clear();
  rt::Log::Info("always here");
  rt::Log::Debug("debug only");
  EXPECT_TRUE(rt::Log::Contains("always here"));
  EXPECT_EQ(rt::Log::Contains("debug only"), rt::Log::kDebugLines);
}

TEST(NotificationTest, CallbacksRunInOrderAndChangesDuringFireApplyNextTime) {
  rt::Notification<int> n;
  std::vector<std::string> got;
  // The first listener captures this by reference and reads it only when fired, by which time the
  // real id has been stored.
  rt::Notification<int>::ListenerId second = 0;
  n.AddListener([&](int v) {
    got.push_back("a" + std::to_string(v));
    n.RemoveListener(second);
    n.AddListener([&](int w) { got.push_back("c" + std::to_string(w)); });
  });
  second = n.AddListener([&](int v) { got.push_back("b" + std::to_string(v)); });
  n.Invoke(1);
  // b was removed and c added while a was running, yet b still runs and c does not: the round
  // under way keeps the listeners it began with.
  EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1"}));
  n.RemoveAllListeners();
  n.Invoke(2);
  EXPECT_EQ(got.size(), 2u);
}

TEST_F(RuntimeTest, APhaseHookMayAddHooksWhileRunning) {
  int inner = 0;
  engine.AddPhaseHook(rt::Phase::TimedSteps, [&] {
    // Adds 64 hooks in one go, so the stored hooks grow a good deal while one of them is being
    // run.
    for (int i = 0; i < 64; ++i) engine.AddPhaseHook(rt::Phase::Render, [&] { ++inner; });
  });
  driver.Step(2);
  // Render comes after TimedSteps, so hooks added in a frame already run in it: 64 in the first
  // frame and 128 in the second, 192 in all.
  EXPECT_EQ(inner, 64 + 128);
}
