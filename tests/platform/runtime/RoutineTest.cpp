/*
 * Checks when coroutines resume within a frame and what ends them. The routines append text to a
 * log owned by the test, often with the frame number, and the test steps the driver and compares
 * the log. Logs and flags are passed by reference, so they must outlive the routine.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/runtime/Log.h"

class RoutineTest : public ::testing::Test, public RuntimeFixture {};

namespace {
// Passes through four kinds of wait in turn and logs after each, so the last line tells how far
// the routine got.
rt::Routine Waits(std::vector<std::string>& log, bool& flag) {
  log.push_back("begin");
  co_await rt::NextFrame();
  log.push_back("frame " + std::to_string(rt::Time::frameCount()));
  co_await rt::WaitSeconds(0.5f);
  log.push_back("seconds " + std::to_string(rt::Time::frameCount()));
  co_await rt::WaitUntil([&flag] { return flag; });
  log.push_back("until " + std::to_string(rt::Time::frameCount()));
  co_await rt::EndOfFrame();
  log.push_back("end of frame " + std::to_string(rt::Time::frameCount()));
}

rt::Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await rt::WaitSeconds(0.1f);
  log.push_back("inner end");
}
// Awaiting a routine runs the inner one first, including its timed wait.
rt::Routine Outer(std::vector<std::string>& log) {
  co_await Inner(log);
  log.push_back("outer after inner");
}

// Records the frame phase in which each step runs.
struct PhaseProbe : rt::Component {
  // Starts unset, so a test must assign it after AddComponent and before the first frame calls
  // Update.
  std::vector<std::string>* log;
  void Update() override { log->push_back("update"); }
  void LateUpdate() override { log->push_back("late"); }
};
}  // namespace

TEST_F(RoutineTest, EachWaitResumesAtItsPointOfTheFrame) {
  std::vector<std::string> log;
  bool flag = false;
  auto& host = scene->CreateObject("host").AddComponent<rt::Component>();
  // Every expected frame number is counted from here, since the fixture has already run a frame.
  auto start = engine.frameCount();
  auto h = host.StartCoroutine(Waits(log, flag));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
  driver.Step();
  EXPECT_EQ(log.back(), "frame " + std::to_string(start + 1));
  driver.RunFor(0.5);
  // One frame has passed and 0.5 seconds are 30 more at 60 per second, hence start + 31.
  EXPECT_EQ(log.back(), "seconds " + std::to_string(start + 31)) << "first frame at or after the due time";
  driver.Step(3);
  // Three more frames, up to start + 34, add no line because the flag is still false.
  EXPECT_EQ(log.size(), 3u);
  flag = true;
  driver.Step();
  EXPECT_EQ(log[3], "until " + std::to_string(start + 35));
  // The wait for the end of the frame finishes in the frame that saw the flag, so both lines carry
  // start + 35.
  EXPECT_EQ(log[4], "end of frame " + std::to_string(start + 35));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, TimedStepsResumeAfterUpdatesAndEndOfFrameAfterLateUpdates) {
  std::vector<std::string> log;
  auto& o = scene->CreateObject("probe");
  auto& probe = o.AddComponent<PhaseProbe>();
  probe.log = &log;
  driver.Step();
  // Drops the entries of the probe's first frame, so the list below holds exactly one frame.
  log.clear();
  // The log is a parameter and not a capture because the lambda object dies at the end of this
  // statement. A resumed coroutine would then read captures from a destroyed object, while
  // parameters live in the coroutine's own frame.
  probe.StartCoroutine([](std::vector<std::string>& l) -> rt::Routine {
    co_await rt::NextFrame();
    l.push_back("next frame");
    co_await rt::EndOfFrame();
    l.push_back("end of frame");
  }(log));
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"update", "next frame", "late", "end of frame"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  std::vector<std::string> log;
  auto& host = scene->CreateObject("host").AddComponent<rt::Component>();
  host.StartCoroutine(Outer(log));
  driver.RunFor(0.2);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirHost) {
  std::vector<std::string> log;
  // Stays false, so none of these routines can finish by itself: one that is no longer running was
  // stopped.
  bool never = false;
  auto& a = scene->CreateObject("a");
  auto h1 = a.AddComponent<rt::Component>().StartCoroutine(Waits(log, never));
  a.SetActive(false);
  EXPECT_FALSE(h1.IsRunning()) << "deactivating the host's object stops its routines";

  auto& b = scene->CreateObject("b");
  auto h2 = b.AddComponent<rt::Component>().StartCoroutine(Waits(log, never));
  rt::Component::Destroy(b);
  // Destruction waits for the end of the frame, so the handle is checked after one.
  driver.Step();
  EXPECT_FALSE(h2.IsRunning());

  auto& c = scene->CreateObject("c").AddComponent<rt::Component>();
  auto h3 = c.StartCoroutine(Waits(log, never));
  c.StopCoroutine(h3);
  EXPECT_FALSE(h3.IsRunning());
  // One second is well past the 0.5 second wait, so a routine still alive would have logged a
  // "seconds" line by now.
  driver.RunFor(1);
  for (auto& line : log) EXPECT_EQ(line.rfind("seconds", 0), std::string::npos) << "a stopped routine went on";

  a.SetActive(true);
  // The handle can still be queried although nothing runs, so callers need no special case.
  auto inactive = scene->CreateObject("i", nullptr, false).AddComponent<rt::Component>().StartCoroutine(Waits(log, never));
  EXPECT_FALSE(inactive.IsRunning()) << "an inactive object cannot host a routine";
}

// The exception must not escape from Step(), or the test would end there; the routine ends and the
// text of the exception goes to the log.
TEST_F(RoutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
  auto& host = scene->CreateObject("host").AddComponent<rt::Component>();
  auto h = host.StartCoroutine([]() -> rt::Routine {
    co_await rt::NextFrame();
    throw std::runtime_error("boom");
  }());
  driver.Step();
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(rt::Log::Contains("boom"));
}
