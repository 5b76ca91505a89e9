/*
 * Passes each typed load or save to the engine's save store, which is looked up again on every
 * call, so no pointer to it outlives an engine. When there is no store, a load quietly returns the
 * default, while a save logs an error naming the key.
 */
#include "economy/save/SaveController.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/SaveStore.h"

namespace {

// Checks that an engine exists before asking for it, so loads and saves may be called without one.
rt::SaveStore* Store() { return rt::Engine::Exists() ? rt::Engine::Get().GetService<rt::SaveStore>() : nullptr; }

// Without a store nothing can be kept; saying so beats dropping the value silently.
void ReportLost(std::string_view key) {
  rt::Log::Error("[SaveController] no save store: '" + std::string(key) + "' was not saved");
}

}  // namespace

std::int32_t SaveController::LoadInt(std::string_view key, std::int32_t defaultValue) {
  auto* store = Store();
  // The key's presence decides, not its value: a stored 0 is returned as 0 even when the default
  // is 5.
  return store && store->HasKey(key) ? store->GetInt(key, defaultValue) : defaultValue;
}

bool SaveController::LoadBool(std::string_view key, bool defaultValue) {
  auto* store = Store();
  return store && store->HasKey(key) ? store->GetBool(key, defaultValue) : defaultValue;
}

std::string SaveController::LoadText(std::string_view key, std::string_view defaultValue) {
  auto* store = Store();
  return store && store->HasKey(key) ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void SaveController::SaveInt(std::string_view key, std::int32_t value) {
  if (auto* store = Store())
    store->SetInt(key, value);
  else
    ReportLost(key);
}

void SaveController::SaveBool(std::string_view key, bool value) {
  if (auto* store = Store())
    store->SetBool(key, value);
  else
    ReportLost(key);
}

void SaveController::SaveText(std::string_view key, std::string_view value) {
  if (auto* store = Store())
    store->SetString(key, value);
  else
    ReportLost(key);
}
