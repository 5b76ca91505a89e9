/*
 * Keeps texts by key in a KeyValueFile of its own, named by kFileName. Writes go through WriteText
 * alone, so Get takes only entries of kind Text in text form. Whatever else it finds counts as
 * missing and yields the default.
 */
#include "platform/store/SettingsStore.h"

#include <utility>

#include "platform/store/KeyValueFile.h"

namespace rt {

using store_internal::KeyValueFile;
using store_internal::ValueKind;

SettingsStore::SettingsStore(const std::filesystem::path& dataDir, StoreLogger logger)
    : file_(std::make_unique<KeyValueFile>("settings store", dataDir, kFileName,
                                           std::move(logger))) {}

// The header only forward-declares KeyValueFile, so the unique_ptr's deleter must be instantiated
// here, where the type is complete.
SettingsStore::~SettingsStore() = default;

std::string SettingsStore::Get(std::string_view key, std::string_view defaultValue) const {
  auto v = file_->Read(key);
  if (!v || v->kind != ValueKind::Text || v->isInteger) return std::string(defaultValue);
  return std::move(v->text);
}

bool SettingsStore::Has(std::string_view key) const { return file_->Has(key); }

bool SettingsStore::Set(std::string_view key, std::string_view value) {
  return file_->WriteText(key, value);
}

bool SettingsStore::Delete(std::string_view key) { return file_->Delete(key); }

bool SettingsStore::DeleteAll() { return file_->DeleteAll(); }

void SettingsStore::SetChangeHook(StoreChangeHook hook) { file_->SetChangeHook(std::move(hook)); }

bool SettingsStore::IsPersistent() const { return file_->IsPersistent(); }

const std::filesystem::path& SettingsStore::FilePath() const { return file_->FilePath(); }

}  // namespace rt
