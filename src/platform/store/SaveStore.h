#pragma once
// The typed key-value save store: 32-bit ints, bools and texts by text key, kept in
// "save.db" in the data directory.
//
// Durability: each Set/Delete call is one committed SQLite transaction (WAL journal,
// synchronous=FULL, so the log is fsynced before the call returns). A crash or kill at any
// moment leaves each key with its old or its new value.
//
// Types: a key holds one value of one type; a Set of another type replaces it. A Get of a type
// other than the stored one returns the default (HasKey is still true), so an int is never
// read as a bool or a text.
//
// Trouble with the file never throws and never crashes: a damaged or unreadable file is
// logged, renamed to "save.db.corrupt-<n>" (kept, not deleted) and replaced by an empty store;
// a missing data directory is created; when nothing can be written there, the store logs that
// and keeps values in memory for the rest of the run (IsPersistent() is false). A failed save
// is logged and returns false.
//
// Main thread only: calls are not synchronised.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/StoreCallbacks.h"

namespace rt {
namespace store_internal {
class KeyValueFile;
}

class SaveStore {
 public:
  static constexpr std::string_view kFileName = "save.db";

  // Opens (or creates) dataDir/save.db. An empty logger writes to stderr.
  explicit SaveStore(const std::filesystem::path& dataDir, StoreLogger logger = {});
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // True when a value of any type is stored under key.
  bool HasKey(std::string_view key) const;

  // Loading never writes: a missing key (or one of another type) gives the default, and the
  // default is not stored.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Stores the value, replacing whatever key held. True once committed.
  bool SetInt(std::string_view key, std::int32_t value);
  bool SetBool(std::string_view key, bool value);
  bool SetString(std::string_view key, std::string_view value);

  // True once committed, also when there was nothing to delete.
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Called with the key after every committed Set (not after deletes). Replaces any earlier hook.
  void SetChangeHook(StoreChangeHook hook);

  // False when the store fell back to memory: values last only until the store is destroyed.
  bool IsPersistent() const;
  const std::filesystem::path& FilePath() const;

 private:
  std::unique_ptr<store_internal::KeyValueFile> file_;
};

}  // namespace rt
