/*
 * Reads and writes boolean switches in the save store, which is looked up again on each call, so
 * no pointer to it outlives an engine.
 */
#include "presentation/audio/AudioSettingsStore.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/store/SaveStore.h"

namespace AudioSettingsStore {
namespace {

rt::SaveStore* Store() { return rt::Engine::Exists() ? rt::Engine::Get().GetService<rt::SaveStore>() : nullptr; }

}  // namespace

bool Load(std::string_view key, bool defaultValue) {
  rt::SaveStore* store = Store();
  // A key that was never saved gives the default; one saved as false gives false even when the
  // default is true.
  if (!store || !store->HasKey(key)) return defaultValue;
  return store->GetBool(key, defaultValue);
}

void Save(std::string_view key, bool value) {
  if (rt::SaveStore* store = Store())
    store->SetBool(key, value);
  else
    rt::Log::Warning("AudioManager: no save store; '" + std::string(key) + "' not saved");
}

}  // namespace AudioSettingsStore
