#pragma once
// Callbacks shared by the save store and the settings store.
#include <functional>
#include <string_view>

namespace rt {

// Receives one diagnostic line per call (no trailing newline). An empty logger writes to stderr.
using StoreLogger = std::function<void(std::string_view line)>;

// Called with the key after a value has been committed (observer pattern, for save traces).
using StoreChangeHook = std::function<void(std::string_view key)>;

}  // namespace rt
