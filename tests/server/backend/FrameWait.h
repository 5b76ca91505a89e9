#pragma once
// Steps frames until a condition holds, giving loopback transfers real time to move.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/runtime/HeadlessDriver.h"

namespace testsupport {

inline bool StepUntil(rt::HeadlessDriver& driver, const std::function<bool()>& done,
                      std::chrono::milliseconds wallLimit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + wallLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Steps frames for a stretch of wall time (to show that nothing arrives).
inline void StepFor(rt::HeadlessDriver& driver, std::chrono::milliseconds wall) {
  const auto end = std::chrono::steady_clock::now() + wall;
  while (std::chrono::steady_clock::now() < end) {
    driver.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace testsupport
