/*
 * Converts sticker types to their names and back through one table indexed by the enum's value.
 */
#include "ar/photo/StickerType.h"

#include <array>

namespace {
// The order must match StickerType, value for value: index 6 is "Keju" because Keju = 6. A new
// type needs its name at the same position and a larger array size.
constexpr std::array<const char*, 15> kNames = {"Asin",     "Bebek",    "Coklat", "Gajah", "Ikan",
                                               "Jagung",   "Keju",     "KupuKupu", "KuraKura", "Manis",
                                               "Pizza",    "Sate",     "Stroberi", "Susu",  "Pemo"};
}  // namespace

std::string StickerTypeName(StickerType type) {
  // A negative value becomes a huge unsigned one, so the single upper-bound check below rejects it
  // as well.
  auto i = static_cast<std::size_t>(type);
  return i < kNames.size() ? kNames[i] : "";
}

std::optional<StickerType> StickerTypeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<StickerType>(i);
  return std::nullopt;
}
