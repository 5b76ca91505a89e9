#pragma once
// One program run on one device: a runtime with the device's save and settings stores in a
// scratch directory, an empty scene "Main", and the wall clock set to a chosen moment.
// A later DeviceRun on the same directory is the same device after a restart.
#include <chrono>
#include <filesystem>
#include <string_view>

#include "SceneFixture.h"
#include "StoreTestSupport.h"
#include "platform/store/SaveStore.h"
#include "platform/store/SettingsStore.h"

namespace device_test {

using namespace std::chrono_literals;
using TimePoint = rt::Clock::TimePoint;

// A whole second plus half a second, so readings taken right after one another fall in the
// same second of wall-clock time.
inline TimePoint Moment(int day, int hour = 9, int minute = 0) {
  using namespace std::chrono;
  return sys_days{year{2026} / March / day} + hours{hour} + minutes{minute} + 500ms;
}

struct DeviceRun : SceneFixture {
  rt::SaveStore& save;
  rt::SettingsStore& settings;
  DeviceRun(const std::filesystem::path& dir, TimePoint at)
      : save(engine.AddService<rt::SaveStore>(dir, Quiet())), settings(engine.AddService<rt::SettingsStore>(dir, Quiet())) {
    engine.clock().Set(at);
  }
  static rt::StoreLogger Quiet() {
    return [](std::string_view) {};
  }
};

}  // namespace device_test
