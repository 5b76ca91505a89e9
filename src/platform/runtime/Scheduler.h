#pragma once
// Resumes timed steps and delayed calls from the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace rt {

struct RoutineEntry {
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost suspended frame
  Component* host = nullptr;     // null: hosted by the runtime itself
  WaitKind wait = WaitKind::None;
  double due = 0;
  std::uint64_t frameQueued = 0;
  std::function<bool()> condition;
  std::function<void()> onFinished;  // called once when the routine ends or is stopped
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

class Scheduler {
 public:
  ~Scheduler();
  // Starts a routine at once; it runs until its first wait.
  RoutineHandle Start(Routine routine, Component* host, std::function<void()> onFinished = {});
  void Stop(const RoutineHandle& h);
  void StopHost(const Component* host);
  void StopAll();

  // Frame phases.
  void ResumeFrameWaits();  // next-frame, seconds and condition waits
  void ResumeEndOfFrame();

  std::size_t RunningCount() const;

  // Used by the awaiters: the routine currently being resumed.
  static RoutineEntry* Current();

 private:
  void Resume(const std::shared_ptr<RoutineEntry>& e);
  void Finish(const std::shared_ptr<RoutineEntry>& e);
  void Compact();
  std::vector<std::shared_ptr<RoutineEntry>> entries_;
};

}  // namespace rt
