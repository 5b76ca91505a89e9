#pragma once
// Where the sound switches are kept between runs: the engine's save store. Loading never
// writes; with no store, loads give the default and saves are dropped (logged).
#include <string_view>

namespace AudioSettingsStore {

bool Load(std::string_view key, bool defaultValue);
void Save(std::string_view key, bool value);

}  // namespace AudioSettingsStore
