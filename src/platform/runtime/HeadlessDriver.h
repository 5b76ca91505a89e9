#pragma once
// Steps the runtime with a fixed frame time, with no window: tests, bots and servers.
#include <functional>

#include "platform/runtime/Engine.h"

namespace rt {

class HeadlessDriver {
 public:
  static constexpr float kDefaultDelta = 1.0f / 60.0f;
  explicit HeadlessDriver(Engine& engine, float frameDelta = kDefaultDelta)
      : engine_(engine), delta_(frameDelta) {}

  Engine& engine() { return engine_; }
  float frameDelta() const { return delta_; }
  void SetFrameDelta(float dt) { delta_ = dt; }

  void Step(int frames = 1);
  // Runs whole frames until `seconds` of game time have passed.
  void RunFor(double seconds);
  // Runs until the condition holds (checked after each frame); false on timeout.
  bool RunUntil(const std::function<bool()>& condition, double maxSeconds = 600);
  // Moves the wall clock (not game time).
  void AdvanceClock(std::chrono::seconds by) { engine_.clock().Advance(by); }

 private:
  Engine& engine_;
  float delta_;
};

}  // namespace rt
