/*
 * Converts shared enumeration values to their member names and, for ZUPType, back again through
 * one table.
 */
#include "shared/SharedTypes.h"

#include <array>

namespace {
// A name's position is its enumeration number: index 4 holds ANIMAL_KURAKURA. Reordering one side
// alone would shift the names.
constexpr std::array<std::string_view, kZUPTypeCount> kZUPNames = {
    "ANIMAL_BEBEK", "ANIMAL_GAJAH", "ANIMAL_IKAN", "ANIMAL_KUPUKUPU", "ANIMAL_KURAKURA", "FLAVOR_ASIN",
    "BISKUIT", "FLAVOR_COKELAT", "FLAVOR_JAGUNGMANIS", "FLAVOR_KEJU", "FLAVOR_MANIS", "FLAVOR_PIZZA",
    "FLAVOR_SATEAYAM", "FLAVOR_STROBERI", "FLAVOR_SUSU", "PEMO", "BLACK"};
}

std::string_view ToString(ZUPType t) {
  // A negative number becomes a huge unsigned one, so the single bound test below rejects both
  // ends.
  auto i = static_cast<std::size_t>(t);
  return i < kZUPNames.size() ? kZUPNames[i] : std::string_view{};
}

std::optional<ZUPType> ParseZUPType(std::string_view name) {
  for (std::size_t i = 0; i < kZUPNames.size(); ++i)
    if (kZUPNames[i] == name) return static_cast<ZUPType>(i);
  return std::nullopt;
}

std::string_view ToString(MiniGameState s) {
  switch (s) {
    case MiniGameState::Intro: return "Intro";
    case MiniGameState::Play: return "Play";
    case MiniGameState::End: return "End";
  }
  return "";
}
