#pragma once
// Game loop. One Engine per process (tests make one per case); it owns the runtime's
// services and steps frames in this order:
//   input; fixed steps (fixed updates, physics, contacts) as the accumulated time allows;
//   start steps; updates; timed steps and per-frame streams; delayed calls; late updates;
//   rendering; end-of-frame waits; deferred destruction; scene load and unload progress.
#include <any>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Notification.h"
#include "platform/runtime/Pool.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Scheduler.h"

namespace rt {

// One seedable random source. Integer ranges exclude the upper bound; float ranges
// include both ends.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

// Wall clock; tests and the developer panel can move it.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  TimePoint Now() const { return std::chrono::system_clock::now() + offset_; }
  void Advance(std::chrono::seconds by) { offset_ += by; }
  void Set(TimePoint t) { offset_ = t - std::chrono::system_clock::now(); }
  void Reset() { offset_ = {}; }

 private:
  std::chrono::system_clock::duration offset_{};
};

enum class Phase { Input, Physics, Render, TimedSteps };

class Engine {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();

  // Runs one frame of `dt` seconds.
  void Step(float dt);
  // Calls OnApplicationQuit everywhere and unloads every scene.
  void Shutdown();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  bool IsShuttingDown() const { return shuttingDown_; }

  SceneManager& scenes() { return scenes_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Clock& clock() { return clock_; }
  Pool& pool() { return pool_; }

  double time() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  bool InFrame() const { return inFrame_; }

  // Services of other platform parts (physics, input, audio, tweens, ...), one per type.
  template <class T, class... A>
  T& AddService(A&&... args) {
    auto p = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *p;
    services_[std::type_index(typeid(T))] = p;
    serviceOrder_.push_back(p);
    return ref;
  }
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(&it->second)->get();
  }
  // Hooks run at fixed points of the frame (physics: once per fixed step).
  void AddPhaseHook(Phase phase, std::function<void()> hook);

  // Called by a new Engine for process-wide state that belongs to one runtime's life.
  static void AddResetHook(std::function<void()> hook);

  // Per-frame streams: called every frame in the timed-step phase until they return false.
  std::uint64_t AddFrameCallback(std::function<bool()> cb);
  void RemoveFrameCallback(std::uint64_t id);

  // Timer on game time, fired in the delayed-call phase; cancelled when `owner` dies.
  void After(float seconds, Ref<Object> owner, std::function<void()> fn);

  Notification<> applicationQuitting;

  // Disables and destroys an object and its children now (scene unloads use this).
  void DestroyImmediate(GameObject& o);

 private:
  friend class Component;
  friend class GameObject;
  void ListComponent(Component& c);
  void UnlistComponent(Component& c);
  void DropUnusedStep(Component& c);
  void QueueStart(Component& c);
  void QueueDestroy(GameObject& o);
  void QueueDestroy(Component& c);
  void RunStarts();
  void RunDelayedCalls();
  void RunDestruction();
  void DestroyComponentNow(Component& c);
  void Compact(std::vector<Component*>& list, int Component::*slot);

  SceneManager scenes_;
  Scheduler scheduler_;
  Random random_;
  Clock clock_;
  Pool pool_;
  double time_ = 0;
  float deltaTime_ = 0;
  double fixedAccumulator_ = 0;
  std::uint64_t frameCount_ = 0;
  bool inFrame_ = false;
  bool inFixedStep_ = false;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;

  std::vector<Component*> updates_, fixedUpdates_, lateUpdates_;
  bool updatesDirty_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;

  struct Delayed {
    double due;
    std::uint64_t frameQueued;
    Ref<Object> owner;
    Component* invokeTarget;  // named delayed call when set
    std::string name;
    std::function<void()> fn;
    std::shared_ptr<bool> live = std::make_shared<bool>(true);
  };
  std::vector<Delayed> delayed_;
  struct FrameCb {
    std::uint64_t id;
    std::function<bool()> cb;
  };
  std::vector<FrameCb> frameCallbacks_;
  std::uint64_t nextFrameCbId_ = 1;
  // A deque keeps a running hook in place while it adds another (services added on first use).
  std::deque<std::pair<Phase, std::function<void()>>> hooks_;
  std::unordered_map<std::type_index, std::any> services_;
  std::vector<std::any> serviceOrder_;
};

// Unity-style static views of the current runtime.
struct Time {
  static float deltaTime() { return Engine::Get().deltaTime(); }
  static double time() { return Engine::Get().time(); }
  static float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
  static std::uint64_t frameCount() { return Engine::Get().frameCount(); }
};

}  // namespace rt
