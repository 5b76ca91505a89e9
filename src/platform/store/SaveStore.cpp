/*
 * Gives one KeyValueFile a typed face, with all state kept behind file_. A setter stores its value
 * together with a kind tag. A typed getter reads the entry back and returns it only when tag and
 * storage form both match, else the caller's default.
 */
#include "platform/store/SaveStore.h"

#include <limits>
#include <utility>

#include "platform/store/KeyValueFile.h"

namespace rt {

using store_internal::KeyValueFile;
using store_internal::ValueKind;

SaveStore::SaveStore(const std::filesystem::path& dataDir, StoreLogger logger)
    : file_(std::make_unique<KeyValueFile>("save store", dataDir, kFileName, std::move(logger))) {}

// Defined here, where KeyValueFile is a complete type; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
SaveStore::~SaveStore() = default;

bool SaveStore::HasKey(std::string_view key) const { return file_->Has(key); }

std::int32_t SaveStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  auto v = file_->Read(key);
  if (!v || v->kind != ValueKind::Int || !v->isInteger) return defaultValue;
  // Only SetInt writes this kind, so a value out of range means the file was edited by hand.
  if (v->integer < std::numeric_limits<std::int32_t>::min() ||
      v->integer > std::numeric_limits<std::int32_t>::max())
    return defaultValue;
  return static_cast<std::int32_t>(v->integer);
}

bool SaveStore::GetBool(std::string_view key, bool defaultValue) const {
  auto v = file_->Read(key);
  if (!v || v->kind != ValueKind::Bool || !v->isInteger) return defaultValue;
  // SetBool stores 1 or 0, but another nonzero integer of this kind also reads as true, so 2 gives
  // true.
  return v->integer != 0;
}

std::string SaveStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto v = file_->Read(key);
  if (!v || v->kind != ValueKind::Text || v->isInteger) return std::string(defaultValue);
  // The text is a member of v, so return alone would copy it; std::move hands over its buffer.
  return std::move(v->text);
}

bool SaveStore::SetInt(std::string_view key, std::int32_t value) {
  return file_->WriteInteger(key, ValueKind::Int, value);
}

bool SaveStore::SetBool(std::string_view key, bool value) {
  return file_->WriteInteger(key, ValueKind::Bool, value ? 1 : 0);
}

bool SaveStore::SetString(std::string_view key, std::string_view value) {
  return file_->WriteText(key, value);
}

bool SaveStore::DeleteKey(std::string_view key) { return file_->Delete(key); }

bool SaveStore::DeleteAll() { return file_->DeleteAll(); }

void SaveStore::SetChangeHook(StoreChangeHook hook) { file_->SetChangeHook(std::move(hook)); }

bool SaveStore::IsPersistent() const { return file_->IsPersistent(); }

const std::filesystem::path& SaveStore::FilePath() const { return file_->FilePath(); }

}  // namespace rt
