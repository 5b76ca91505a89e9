/*
 * Checks the events of EventController, which are static and pair an object pointer with a member
 * function. The Send and Change calls reach the subscribers before they return, so each check can
 * follow directly on its send. The events outlive a test, so subscribers are taken off again
 * before the objects behind the pointers go. The fixture supplies an engine with one empty scene,
 * needed where a component subscribes through its own enabling and disabling.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "minigame/EventController.h"
#include "platform/runtime/HeadlessDriver.h"

namespace {
// Subscribes while active, as obstacles do.
class PermitListener : public rt::Component {
 public:
  std::vector<bool> received;
  void OnEnable() override { EventController::OnObstaclePermitChangedEvent.Subscribe(this, &PermitListener::OnPermit); }
  void OnDisable() override { EventController::OnObstaclePermitChangedEvent.Unsubscribe(this, &PermitListener::OnPermit); }
  void OnPermit(bool v) { received.push_back(v); }
};
struct Collided {
  std::vector<std::pair<ZUPType, ZUPType>> got;
  void On(ZUPType a, ZUPType b) { got.push_back({a, b}); }
};
}  // namespace

struct EventBusTest : ::testing::Test {
  rt::Engine engine;
  rt::HeadlessDriver driver{engine};
  rt::Scene* scene;
  EventBusTest() {
    engine.scenes().Register("S", [](rt::Scene&) {});
    engine.scenes().LoadScene("S");
    // Gives the requested load a frame to complete before the scene is looked up by name.
    driver.Step();
    scene = engine.scenes().GetSceneByName("S");
  }
};

TEST_F(EventBusTest, ReenabledSubscriberReceivesEachSendOnce) {
  auto& o = scene->CreateObject("obstacle");
  auto& l = o.AddComponent<PermitListener>();
  // Switching off and on runs OnDisable and then OnEnable. If the first subscription survived
  // this, the send below would record false twice.
  o.SetActive(false);
  o.SetActive(true);
  EventController::ChangeObstaclePermit(false);
  EXPECT_EQ(l.received, (std::vector<bool>{false}));
  o.SetActive(false);
  EventController::ChangeObstaclePermit(true);
  EXPECT_EQ(l.received.size(), 1u);
  EXPECT_TRUE(EventController::OnObstaclePermitChangedEvent.IsEmpty());
}

// Several subscribers of one event are called in the order they subscribed; one that leaves
// takes its place out of the order and the others keep theirs.
TEST_F(EventBusTest, SubscribersAreCalledInTheOrderTheySubscribed) {
  struct Named {
    std::vector<std::string>* log;
    std::string name;
    void On(bool v) { log->push_back(name + (v ? "+" : "-")); }
  };
  std::vector<std::string> log;
  Named a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
  // The order b, a, c differs from both the names and the declarations, so calling them in either
  // of those orders would fail.
  for (Named* n : {&b, &a, &c}) EventController::OnMusicToggleChangedEvent.Subscribe(n, &Named::On);
  EventController::SendMusicToggleEvent(true);
  EXPECT_EQ(log, (std::vector<std::string>{"b+", "a+", "c+"}));
  log.clear();
  // Coming back does not restore the old place: after b, a, c the list is b, c and then b, c, a.
  EventController::OnMusicToggleChangedEvent.Unsubscribe(&a, &Named::On);
  EventController::OnMusicToggleChangedEvent.Subscribe(&a, &Named::On);
  EventController::SendMusicToggleEvent(false);
  EXPECT_EQ(log, (std::vector<std::string>{"b-", "c-", "a-"}));
  for (Named* n : {&a, &b, &c}) EventController::OnMusicToggleChangedEvent.Unsubscribe(n, &Named::On);
  EXPECT_TRUE(EventController::OnMusicToggleChangedEvent.IsEmpty());
}

TEST_F(EventBusTest, CollisionPayloadKeepsSourceThenTarget) {
  Collided c;
  EventController::OnBiscuitRasaCollidedEvent.Subscribe(&c, &Collided::On);
  // The two kinds differ, so a swapped pair would show.
  EventController::SendBiscuitRasaCollidedEvent(ZUPType::FLAVOR_KEJU, ZUPType::ANIMAL_GAJAH);
  EventController::OnBiscuitRasaCollidedEvent.Unsubscribe(&c, &Collided::On);
  ASSERT_EQ(c.got.size(), 1u);
  EXPECT_EQ(c.got[0].first, ZUPType::FLAVOR_KEJU);
  EXPECT_EQ(c.got[0].second, ZUPType::ANIMAL_GAJAH);
}

TEST_F(EventBusTest, ChangesDuringADispatchApplyToLaterSends) {
  struct Self {
    std::vector<std::string>* log;
    // Replaces itself with B while the send that called it is still running. The first send must
    // log only "a" and the second only "b"; if B already joined the first, the log would read a,
    // b, b.
    void A(bool) {
      log->push_back("a");
      EventController::OnSFXToggleChangedEvent.Unsubscribe(this, &Self::A);
      EventController::OnSFXToggleChangedEvent.Subscribe(this, &Self::B);
    }
    void B(bool) { log->push_back("b"); }
  };
  std::vector<std::string> log;
  Self s{&log};
  EventController::OnSFXToggleChangedEvent.Subscribe(&s, &Self::A);
  EventController::SendSFXToggleEvent(true);
  EventController::SendSFXToggleEvent(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EventController::OnSFXToggleChangedEvent.Unsubscribe(&s, &Self::B);
  EventController::OnSFXToggleChangedEvent.Unsubscribe(&s, &Self::B);  // absent: nothing
  EXPECT_TRUE(EventController::OnSFXToggleChangedEvent.IsEmpty());
}

TEST_F(EventBusTest, ConcurrentSubscribersAreNeverLost) {
  struct Counter {
    std::atomic<int> n{0};
    void On(bool) { ++n; }
  };
  // Sized once and never resized, because the event keeps the addresses of the elements.
  std::vector<Counter> counters(64);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Each thread takes every fourth counter, so thread 1 subscribes 1, 5, 9 up to 61. Together
      // they cover all 64 without overlap, and only the event's own list is contended.
      for (int i = t; i < 64; i += 4) EventController::OnMusicToggleChangedEvent.Subscribe(&counters[std::size_t(i)], &Counter::On);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(EventController::OnMusicToggleChangedEvent.Count(), 64u);
  // Sent after the joins, from one thread. A count of exactly 1 in each counter shows that no
  // subscription was lost or entered twice.
  EventController::SendMusicToggleEvent(true);
  for (auto& c : counters) EXPECT_EQ(c.n.load(), 1);
  for (auto& c : counters) EventController::OnMusicToggleChangedEvent.Unsubscribe(&c, &Counter::On);
}
