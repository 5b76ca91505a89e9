/*
 * Runs coroutines step by step from the frame loop. Resume publishes the entry in g_current and
 * continues its innermost frame; the next awaiter uses that pointer to record what the routine
 * waits for, and the frame phases later test the record and resume the entry when it is due. Each
 * ending, whether normal, by error or by a stop, goes through Finish, which destroys the coroutine
 * and calls onFinished. Finished entries stay in the list until a phase ends and compacts it.
 */
#include "platform/runtime/Scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {
thread_local RoutineEntry* g_current = nullptr;

void Suspend(std::coroutine_handle<> h, WaitKind kind) {
  RoutineEntry* e = g_current;
  if (!e) return;  // awaited outside the scheduler: the routine simply stays suspended
  e->leaf = h;
  e->wait = kind;
  // ResumeFrameWaits skips waits queued in the current frame. One queued in frame 7 resumes in
  // frame 8 at the earliest, even for WaitSeconds(0).
  e->frameQueued = Engine::Exists() ? Engine::Get().frameCount() : 0;
}
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A nested routine passes control straight to the one awaiting it. A root has no parent, so
  // control returns to Resume, which finds it done.
  if (auto p = h.promise().parent) return p;
  return std::noop_coroutine();
}

void NextFrame::await_suspend(std::coroutine_handle<> h) { Suspend(h, WaitKind::NextFrame); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) { Suspend(h, WaitKind::EndOfFrame); }
void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
  Suspend(h, WaitKind::Seconds);
  if (g_current) g_current->due = Engine::Get().time() + seconds;
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
  Suspend(h, WaitKind::Until);
  if (g_current) g_current->condition = std::move(condition);
}

bool RoutineHandle::IsRunning() const {
  auto e = entry_.lock();
  return e && !e->finished;
}

void RoutineHandle::Stop() const {
  if (Engine::Exists()) Engine::Get().scheduler().Stop(*this);
}

RoutineEntry* Scheduler::Current() { return g_current; }

Scheduler::~Scheduler() { StopAll(); }

RoutineHandle Scheduler::Start(Routine routine, Component* host, std::function<void()> onFinished) {
  auto e = std::make_shared<RoutineEntry>();
  e->root = routine.Release();
  e->leaf = e->root;
  e->host = host;
  e->onFinished = std::move(onFinished);
  // An empty routine counts as finished at once: its callback runs and the caller gets an empty
  // handle.
  if (!e->root) {
    Finish(e);
    return {};
  }
  // Listed before the first resume, so StopHost can already find it while that first step runs.
  entries_.push_back(e);
  RoutineHandle h{e};
  Resume(e);
  return h;
}

void Scheduler::Resume(const std::shared_ptr<RoutineEntry>& e) {
  if (e->finished) return;
  // A step may start another routine, which resumes inside this call. Restoring the outer entry
  // afterwards lets the outer routine's next wait reach its own record.
  RoutineEntry* outer = g_current;
  g_current = e.get();
  e->running = true;
  // Reset so that None after the resume means no awaiter of this scheduler recorded a wait.
  e->wait = WaitKind::None;
  e->condition = nullptr;
  e->leaf.resume();
  e->running = false;
  g_current = outer;
  if (e->root.done()) {
    if (auto err = e->root.promise().error) {
      try {
        std::rethrow_exception(err);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Timed step failed: ") + ex.what());
      } catch (...) {
        Log::Error("Timed step failed");
      }
    }
    Finish(e);
  } else if (e->stopRequested || e->wait == WaitKind::None) {
    // Stopped from inside, or suspended on something the scheduler cannot resume.
    Finish(e);
  }
}

void Scheduler::Finish(const std::shared_ptr<RoutineEntry>& e) {
  if (e->finished) return;
  if (e->running) {
    e->stopRequested = true;  // destroyed once its current resume returns
    return;
  }
  // Marked and cleared before the destroy and the callback, so if either leads back here the
  // second call returns at once.
  e->finished = true;
  auto root = e->root;
  e->root = {};
  e->leaf = {};
  e->condition = nullptr;
  if (root) root.destroy();
  if (auto cb = std::move(e->onFinished)) cb();
}

void Scheduler::Stop(const RoutineHandle& h) {
  if (auto e = h.entry_.lock()) Finish(e);
}

void Scheduler::StopHost(const Component* host) {
  if (!host) return;
  // Loops by index because an onFinished callback may start a routine and grow entries_, which
  // would invalidate iterators.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->host == host && !entries_[i]->finished) {
      auto e = entries_[i];
      Finish(e);
    }
}

void Scheduler::StopAll() {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto e = entries_[i];
    e->running = false;
    Finish(e);
  }
  entries_.clear();
}

void Scheduler::ResumeFrameWaits() {
  auto& engine = Engine::Get();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto e = entries_[i];
    if (e->finished || e->running || e->frameQueued >= engine.frameCount()) continue;
    switch (e->wait) {
      case WaitKind::NextFrame: Resume(e); break;
      case WaitKind::Seconds:
        // The small margin absorbs rounding: a due time of 2.0 is met at 1.9999995.
        if (engine.time() + 1e-6 >= e->due) Resume(e);
        break;
      case WaitKind::Until:
        if (e->condition && e->condition()) Resume(e);
        break;
      default: break;
    }
  }
  Compact();
}

void Scheduler::ResumeEndOfFrame() {
  // Works on a snapshot, so a routine that waits for the end of the frame again is resumed once
  // here and not in a loop.
  std::vector<std::shared_ptr<RoutineEntry>> waiting;
  for (auto& e : entries_)
    if (!e->finished && e->wait == WaitKind::EndOfFrame) waiting.push_back(e);
  for (auto& e : waiting)
    if (!e->finished && e->wait == WaitKind::EndOfFrame) Resume(e);
  Compact();
}

void Scheduler::Compact() {
  std::erase_if(entries_, [](auto& e) { return e->finished; });
}

std::size_t Scheduler::RunningCount() const {
  return std::size_t(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->finished; }));
}

}  // namespace rt
