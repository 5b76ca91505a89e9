/*
 * Drives the game one frame at a time: Step advances the clock, then runs fixed steps, starts,
 * updates, timed work, late updates, rendering hooks and destruction in that order. Components
 * enter the per-frame lists after their Start and leave by having their entry set to null, so a
 * pass that is under way keeps its indices; the gaps are closed at the end of the frame.
 * Destruction is queued during the frame and drained at its end. Shutdown uses the same
 * destruction path, and the destructor runs it before the services go.
 */
#include "platform/runtime/Engine.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/runtime/Log.h"

namespace rt {
namespace {
Engine* g_current = nullptr;
// Built on first use, so code in other files can register hooks during static initialisation,
// whatever order that takes.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::mutex g_resetMutex;
}  // namespace

// ---- Random ----

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range gives the lower bound.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span of the full int range, 4294967295, does not fit in an int.
  auto span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  // The limit is a multiple of span. With span 10 it is 18446744073709551610, so the top 6 values
  // are drawn again; a draw of 23 for Range(5, 15) gives 5 + 3 = 8.
  std::uint64_t r;
  do r = gen_();
  while (r >= limit);
  return int(std::int64_t(minInclusive) + std::int64_t(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits over [0, 1], both ends reachable.
  double u = double(gen_() >> 40) / double((1u << 24) - 1);
  return float(minInclusive + (double(maxInclusive) - minInclusive) * u);
}

// ---- Engine ----

Engine::Engine() {
  g_current = this;
  // The hooks run from a copy with the mutex released, since a hook that registers another would
  // otherwise lock it twice.
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(g_resetMutex);
    hooks = ResetHooks();
  }
  for (auto& h : hooks) h();
}

Engine::~Engine() {
  // The engine going away is the current one while it takes down its scenes and services
  // (as a frame makes it), also when another engine was made after it; the other one is
  // current again afterwards.
  Engine* previous = g_current == this ? nullptr : g_current;
  g_current = this;
  Shutdown();
  scheduler_.StopAll();
  hooks_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  services_.clear();
  // If this engine was the current one, previous is null and Exists returns false from here on.
  g_current = previous;
}

Engine& Engine::Get() { return *g_current; }
bool Engine::Exists() { return g_current != nullptr; }

void Engine::AddResetHook(std::function<void()> hook) {
  std::lock_guard lock(g_resetMutex);
  ResetHooks().push_back(std::move(hook));
}

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  hooks_.emplace_back(phase, std::move(hook));
}

void Engine::Shutdown() {
  // An explicit call followed by the destructor's call must not send the quit notices twice.
  if (shuttingDown_) return;
  shuttingDown_ = true;
  applicationQuitting.Invoke();
  for (auto* s : scenes_.AllScenes())
    for (std::size_t i = 0; i < s->objects().size(); ++i)
      for (auto& c : s->objects()[i]->components())
        if (c->awoken_) c->OnApplicationQuit();
  scenes_.UnloadEverything();
  RunDestruction();
}

std::uint64_t Engine::AddFrameCallback(std::function<bool()> cb) {
  std::uint64_t id = nextFrameCbId_++;
  frameCallbacks_.push_back({id, std::move(cb)});
  return id;
}

void Engine::RemoveFrameCallback(std::uint64_t id) {
  // Clears the callback instead of erasing the entry, as Step may be walking this list; Step
  // erases the empty ones after its pass.
  for (auto& f : frameCallbacks_)
    if (f.id == id) f.cb = nullptr;
}

void Engine::After(float seconds, Ref<Object> owner, std::function<void()> fn) {
  // The null target marks an entry that runs fn rather than a named operation.
  delayed_.push_back({time_ + seconds, frameCount_, std::move(owner), nullptr, {}, std::move(fn)});
}

void Engine::ListComponent(Component& c) {
  // A slot of -1 means not listed, which prevents double entries, and the no-flags keep out steps
  // already found to be empty.
  if (!c.noUpdate_ && c.updateSlot_ < 0) c.updateSlot_ = int(updates_.size()), updates_.push_back(&c);
  if (!c.noFixed_ && c.fixedSlot_ < 0) c.fixedSlot_ = int(fixedUpdates_.size()), fixedUpdates_.push_back(&c);
  if (!c.noLate_ && c.lateSlot_ < 0) c.lateSlot_ = int(lateUpdates_.size()), lateUpdates_.push_back(&c);
}

void Engine::UnlistComponent(Component& c) {
  if (c.updateSlot_ >= 0) updates_[std::size_t(c.updateSlot_)] = nullptr, c.updateSlot_ = -1, updatesDirty_ = true;
  if (c.fixedSlot_ >= 0) fixedUpdates_[std::size_t(c.fixedSlot_)] = nullptr, c.fixedSlot_ = -1, updatesDirty_ = true;
  if (c.lateSlot_ >= 0) lateUpdates_[std::size_t(c.lateSlot_)] = nullptr, c.lateSlot_ = -1, updatesDirty_ = true;
}

void Engine::DropUnusedStep(Component& c) {
  // Called by the default (empty) steps: take the component off those lists for good.
  auto drop = [this](std::vector<Component*>& list, int& slot) {
    if (slot >= 0) list[std::size_t(slot)] = nullptr, slot = -1, updatesDirty_ = true;
  };
  if (c.noUpdate_) drop(updates_, c.updateSlot_);
  if (c.noFixed_) drop(fixedUpdates_, c.fixedSlot_);
  if (c.noLate_) drop(lateUpdates_, c.lateSlot_);
}

// Closes the gaps in order and rewrites the slots: [A, null, C] becomes [A, C], with C moving from
// slot 2 to 1. Stale slots would make UnlistComponent clear another component's entry.
void Engine::Compact(std::vector<Component*>& list, int Component::*slot) {
  std::size_t w = 0;
  for (std::size_t r = 0; r < list.size(); ++r)
    if (list[r]) {
      list[w] = list[r];
      list[w]->*slot = int(w);
      ++w;
    }
  list.resize(w);
}

void Engine::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Engine::QueueDestroy(GameObject& o) {
  if (o.destroyRequested_) return;
  o.destroyRequested_ = true;
  destroyObjects_.emplace_back(&o);
}

void Engine::QueueDestroy(Component& c) { destroyComponents_.emplace_back(&c); }

void Engine::RunStarts() {
  // Taking the queue away first makes components queued by a Start wait for the next frame.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    // A component switched off before its turn stays unstarted, so it has to be queued again to
    // get its Start.
    if (c->started_ || !c->effectiveEnabled_ || c->destroyed_) continue;
    c->started_ = true;
    c->Start();
    // Start may have disabled the component, which must then stay off the lists.
    if (c->effectiveEnabled_) ListComponent(*c);
  }
}

void Engine::RunDelayedCalls() {
  // Calls scheduled while running wait for a later frame.
  std::size_t count = delayed_.size();
  std::vector<Delayed> due;
  std::vector<Delayed> rest;
  for (std::size_t i = 0; i < count; ++i) {
    auto& d = delayed_[i];
    if (!d.owner || !*d.live) continue;  // owner destroyed or call cancelled
    // A call never runs in the frame that queued it, even with zero delay: one queued in frame 10
    // runs in frame 11 at the earliest. The small margin absorbs rounding in the summed time.
    if (d.frameQueued < frameCount_ && time_ + 1e-6 >= d.due)
      due.push_back(std::move(d));
    else
      rest.push_back(std::move(d));
  }
  for (std::size_t i = count; i < delayed_.size(); ++i) rest.push_back(std::move(delayed_[i]));
  delayed_ = std::move(rest);
  // Calls run by due time, and equal times keep the order in which they were queued.
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
  for (auto& d : due) {
    if (!d.owner || !*d.live) continue;  // cancelled by an earlier call of this batch
    // For entries made by Invoke, owner refers to this same component, so the check above guards
    // the raw pointer.
    if (d.invokeTarget) {
      d.invokeTarget->CallOperation(d.name);
    } else if (d.fn) {
      d.fn();
    }
  }
}

void Engine::DestroyImmediate(GameObject& o) {
  // The callbacks below can destroy this object themselves, so self is tested before its members
  // are used again.
  Ref<GameObject> self(o);
  o.destroyRequested_ = true;
  if (o.wasActive_) {
    o.activeSelf_ = false;
    o.PropagateActivation(false);  // disable steps run before destroy steps
  }
  // Copied because each destroyed child removes itself from children_.
  auto children = o.transform_.children_;
  for (auto* child : children)
    if (self) DestroyImmediate(child->gameObject());
  if (!self) return;
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.destroyed_) continue;
    // Set before the callbacks, so that OnDestroy cannot start a coroutine here or destroy the
    // component a second time.
    c.destroyed_ = true;
    UnlistComponent(c);
    scheduler_.StopHost(&c);
    if (c.awoken_) c.OnDestroy();
    c.RunReleasers(true);
  }
  if (!self) return;
  if (o.transform_.parent_) std::erase(o.transform_.parent_->children_, &o.transform_);
  // Children still attached, such as ones added by a callback, must not keep a pointer to the dead
  // parent.
  for (auto* child : o.transform_.children_) child->parent_ = nullptr;
  auto owned = o.scene_->Release(o);
  owned.reset();
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  GameObject& o = *c.object_;
  // Disable steps come before destroy steps here too.
  if (c.effectiveEnabled_) o.DeactivateComponent(c);
  c.destroyed_ = true;
  UnlistComponent(c);
  scheduler_.StopHost(&c);
  if (c.awoken_) c.OnDestroy();
  c.RunReleasers(true);
  // Looked up only now, since the callbacks may have changed the list. Erasing the entry ends the
  // component's life, so c must not be used afterwards.
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void Engine::RunDestruction() {
  // Repeats until both queues are empty, because destroy callbacks can queue more.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps)
      if (auto* c = r.get()) DestroyComponentNow(*c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& r : objs)
      if (auto* o = r.get()) DestroyImmediate(*o);
  }
}

void Engine::Step(float dt) {
  // With several engines, Get must return the one whose frame is running.
  g_current = this;
  inFrame_ = true;
  ++frameCount_;
  deltaTime_ = dt;
  time_ += dt;

  auto runHooks = [this](Phase phase) {
    for (std::size_t i = 0; i < hooks_.size(); ++i)
      if (hooks_[i].first == phase) hooks_[i].second();
  };

  runHooks(Phase::Input);

  fixedAccumulator_ += dt;
  // Time left over carries to the next frame: with a step of 0.02, a frame of 0.05 runs two and
  // keeps 0.01. A short frame may run none, and a long one catches up with as many as it needs.
  while (fixedAccumulator_ + 1e-9 >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    inFixedStep_ = true;
    for (std::size_t i = 0; i < fixedUpdates_.size(); ++i)
      if (Component* c = fixedUpdates_[i]) c->FixedUpdate();
    runHooks(Phase::Physics);
    inFixedStep_ = false;
  }

  // Starts come before the update pass, so a component gets its first Update in the same frame,
  // but its first FixedUpdate no earlier than the next.
  RunStarts();

  // Update method pattern: one flat list of the components that update.
  for (std::size_t i = 0; i < updates_.size(); ++i)
    if (Component* c = updates_[i]) c->Update();

  runHooks(Phase::TimedSteps);
  scheduler_.ResumeFrameWaits();
  for (std::size_t i = 0; i < frameCallbacks_.size(); ++i) {
    // Called through a copy, since the callback may add others and move the list, or remove
    // itself. Returning false ends it.
    auto cb = frameCallbacks_[i].cb;
    if (cb && !cb()) frameCallbacks_[i].cb = nullptr;
  }
  std::erase_if(frameCallbacks_, [](auto& f) { return !f.cb; });

  RunDelayedCalls();

  for (std::size_t i = 0; i < lateUpdates_.size(); ++i)
    if (Component* c = lateUpdates_[i]) c->LateUpdate();

  runHooks(Phase::Render);
  scheduler_.ResumeEndOfFrame();
  // Clears this frame's requests before scenes change; the second call handles those made by the
  // change.
  RunDestruction();
  scenes_.Progress();
  RunDestruction();

  // Compacting moves entries, so it waits until no pass is walking the lists.
  if (updatesDirty_) {
    Compact(updates_, &Component::updateSlot_);
    Compact(fixedUpdates_, &Component::fixedSlot_);
    Compact(lateUpdates_, &Component::lateSlot_);
    updatesDirty_ = false;
  }
  inFrame_ = false;
}

}  // namespace rt
