/*
 * Checks what subscribers hear from properties, collections, subjects, cold observables and
 * timers. The tests that care about order append what arrives to a local vector and compare the
 * full sequence, so a repeated or misplaced value fails as surely as a missing one. The fixture
 * supplies an engine, a scene and a driver, and streams that depend on frames or time advance when
 * the test steps that driver. Subscribers capture locals by reference, so no value may be sent
 * once those locals are gone.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/rx/Rx.h"

class RxTest : public ::testing::Test, public RuntimeFixture {};

TEST_F(RxTest, PropertyTellsANewSubscriberAtOnceThenOnlyRealChanges) {
  rx::IntReactiveProperty p(3);
  std::vector<int> got;
  auto sub = p.Subscribe([&](const int& v) { got.push_back(v); });
  // Subscribing already delivered 3, so this equal value adds nothing. The second 4 is dropped in
  // the same way, and 5 comes after Dispose, which leaves {3, 4}.
  p.SetValue(3);
  p.SetValue(4);
  p.SetValue(4);
  sub.Dispose();
  p.SetValue(5);
  EXPECT_EQ(got, (std::vector<int>{3, 4}));
}

TEST_F(RxTest, ChangeInsideANotificationNotifiesEveryoneAgainAtOnce) {
  rx::FloatReactiveProperty time(10);
  std::vector<std::string> got;
  time.Subscribe([&](const float& v) { got.push_back("first " + std::to_string(int(v))); });
  time.Subscribe([&](const float& v) {
    got.push_back("clamp " + std::to_string(int(v)));
    // This nested call tells both subscribers about 0 before it returns. The inner round sees 0,
    // which is not below 0, so the recursion ends there.
    if (v < 0) time.SetValue(0);
  });
  // Both subscribers heard 10 when they subscribed. Clearing that leaves just what the change to
  // -2 causes.
  got.clear();
  time.SetValue(-2);
  EXPECT_EQ(got, (std::vector<std::string>{"first -2", "clamp -2", "first 0", "clamp 0"}));
  EXPECT_EQ(time.Value(), 0);
}

TEST_F(RxTest, CollectionNotifiesAdditions) {
  rx::ReactiveCollection<std::string> c;
  std::vector<std::string> got;
  c.ObserveAdd().Subscribe([&](const rx::CollectionAddEvent<std::string>& e) {
    got.push_back(std::to_string(e.index) + e.value);
  });
  c.Add("a");
  c.Add("b");
  EXPECT_EQ(got, (std::vector<std::string>{"0a", "1b"}));
  EXPECT_EQ(c.Count(), 2u);
}

TEST_F(RxTest, ErrorAndCompletionEndTheStream) {
  rx::Subject<int> s;
  std::vector<std::string> got;
  s.Subscribe([&](const int& v) { got.push_back(std::to_string(v)); },
              [&](const rx::Error& e) { got.push_back("error " + e.message); }, [&] { got.push_back("done"); });
  s.OnNext(1);
  s.OnError({"HTTP/1.1 404 Not Found"});
  // The error has already ended the stream, so neither this value nor the completion below adds an
  // entry.
  s.OnNext(2);
  s.OnCompleted();
  EXPECT_EQ(got, (std::vector<std::string>{"1", "error HTTP/1.1 404 Not Found"}));
}

TEST_F(RxTest, ColdObservableRunsItsOwnSequencePerSubscriptionAndStopsWhenDisposed) {
  int started = 0;
  auto cold = rx::FromCoroutine<int>([&started](rx::Observer<int> o) -> rt::Routine {
    // Runs inside Subscribe, up to the first wait, which is why the count is 2 before the driver
    // has moved at all.
    ++started;
    co_await rt::WaitSeconds(1.0f);
    o.OnNext(started);
    o.OnCompleted();
  });
  std::vector<int> a, b;
  bool aDone = false;
  cold.Subscribe([&](const int& v) { a.push_back(v); }, {}, [&] { aDone = true; });
  auto second = cold.Subscribe([&](const int& v) { b.push_back(v); });
  EXPECT_EQ(started, 2);
  second.Dispose();
  // Goes past the one-second wait, so the first subscription finishes while the disposed one would
  // have had time to report.
  driver.RunFor(1.1);
  EXPECT_EQ(a.size(), 1u);
  EXPECT_TRUE(aDone);
  EXPECT_TRUE(b.empty()) << "a disposed subscription reports nothing";
}

TEST_F(RxTest, EveryUpdateStartsNextFrameAndTakeWhileEndsIt) {
  std::vector<std::uint64_t> frames;
  auto& host = scene->CreateObject("h").AddComponent<rt::Component>();
  (void)host;
  // The predicate lets three frames through as the counter goes 3, 2, 1, then fails on 0 and ends
  // the stream. Ten steps leave room for an unwanted fourth value to show.
  int left = 3;
  // Taken before subscribing, because the first value must carry the next frame's number and not
  // the current one.
  auto subscribedAt = engine.frameCount();
  rx::EveryUpdate().TakeWhile([&](const std::uint64_t&) { return left-- > 0; }).Subscribe([&](const std::uint64_t& f) {
    frames.push_back(f);
  });
  driver.Step(10);
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{subscribedAt + 1, subscribedAt + 2, subscribedAt + 3}));
}

TEST_F(RxTest, TimerFiresOnceAfterItsTime) {
  int fired = 0;
  bool done = false;
  rx::Timer(0.5f).Subscribe([&](const std::int64_t&) { ++fired; }, {}, [&] { done = true; });
  driver.RunFor(0.45);
  EXPECT_EQ(fired, 0);
  // The total is now about 0.55 seconds, past the timer's 0.5.
  driver.RunFor(0.1);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(done);
  auto cancelled = rx::Timer(0.1f).Subscribe([&](const std::int64_t&) { ++fired; });
  cancelled.Dispose();
  driver.RunFor(0.5);
  EXPECT_EQ(fired, 1);
}

TEST_F(RxTest, OwnerBoundSubscriptionsReleaseOnDisableOrDestroy) {
  rx::Subject<int> s;
  int onDisableBound = 0, onDestroyBound = 0;
  auto& o = scene->CreateObject("owner");
  auto& owner = o.AddComponent<rt::Component>();
  s.Subscribe([&](const int&) { ++onDisableBound; }).AddToDisable(owner);
  s.Subscribe([&](const int&) { ++onDestroyBound; }).AddTo(owner);
  s.OnNext(1);
  // Deactivating the owner ends the first subscription but not the second, so the value 2 raises
  // just the destroy-bound count.
  o.SetActive(false);
  s.OnNext(2);
  EXPECT_EQ(onDisableBound, 1);
  EXPECT_EQ(onDestroyBound, 2);
  rt::Component::Destroy(o);
  // Gives the destruction a step to take effect before the next value is sent.
  driver.Step();
  s.OnNext(3);
  EXPECT_EQ(onDestroyBound, 2);
  EXPECT_FALSE(s.HasObservers());
}
