#pragma once
// The device settings store: texts by text key, kept in "settings.db" in the data directory.
// Used by platform services for their own state (the lives counter) and by developer panels.
//
// Same guarantees as SaveStore: every Set/Delete is committed (WAL, synchronous=FULL) before
// it returns; a damaged or unreadable file is logged, renamed to "settings.db.corrupt-<n>" and
// replaced by an empty store; an unwritable directory leaves the store working in memory
// (IsPersistent() is false). Nothing here throws. Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/StoreCallbacks.h"

namespace rt {
namespace store_internal {
class KeyValueFile;
}

class SettingsStore {
 public:
  static constexpr std::string_view kFileName = "settings.db";

  // Opens (or creates) dataDir/settings.db. An empty logger writes to stderr.
  explicit SettingsStore(const std::filesystem::path& dataDir, StoreLogger logger = {});
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The text under key, or defaultValue when there is none. Never writes.
  std::string Get(std::string_view key, std::string_view defaultValue = {}) const;
  bool Has(std::string_view key) const;

  // True once committed.
  bool Set(std::string_view key, std::string_view value);
  // True once committed, also when there was nothing to delete.
  bool Delete(std::string_view key);
  bool DeleteAll();

  // Called with the key after every committed Set (not after deletes). Replaces any earlier hook.
  void SetChangeHook(StoreChangeHook hook);

  bool IsPersistent() const;
  const std::filesystem::path& FilePath() const;

 private:
  std::unique_ptr<store_internal::KeyValueFile> file_;
};

}  // namespace rt
