#pragma once
// One SQLite file holding typed values by text key: the storage under SaveStore and
// SettingsStore. Private to this folder; the store headers only hold a pointer to it.
//
// Life cycle: the data directory is created if missing; a file that is damaged or unreadable
// is renamed to "<file>.corrupt-<n>" (with its -wal and -shm companions) and an empty file
// takes its place; when no file can be written, values live in an in-memory database for the
// rest of the run. Every write is one committed transaction in WAL mode with synchronous=FULL.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/StoreCallbacks.h"

namespace rt::store_internal {

// Stored next to each value so a read can tell which typed setter wrote it.
enum class ValueKind : std::int64_t { Int = 1, Bool = 2, Text = 3 };

struct StoredValue {
  ValueKind kind;
  bool isInteger;  // storage class of the value column: integer or text
  std::int64_t integer;
  std::string text;
};

class KeyValueFile {
 public:
  // storeName prefixes every log line ("save store").
  KeyValueFile(std::string storeName, const std::filesystem::path& dataDir,
               std::string_view fileName, StoreLogger logger);
  ~KeyValueFile();
  KeyValueFile(const KeyValueFile&) = delete;
  KeyValueFile& operator=(const KeyValueFile&) = delete;

  bool Has(std::string_view key) const;
  std::optional<StoredValue> Read(std::string_view key) const;
  // True once the value is committed. Failures are logged.
  bool WriteInteger(std::string_view key, ValueKind kind, std::int64_t value);
  bool WriteText(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);
  bool DeleteAll();

  void SetChangeHook(StoreChangeHook hook);
  bool IsPersistent() const;
  const std::filesystem::path& FilePath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt::store_internal
