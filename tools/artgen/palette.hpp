#pragma once

// The one colour set every picture draws from: biscuit golds and oranges for
// the brand, friendly greens and blues for the world, a warm brown instead of
// black for outlines and dark text so nothing looks harsh.

#include <algorithm>
#include <cstdint>

namespace artgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

constexpr Rgb Hex(std::uint32_t v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

constexpr Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Rgb Lighter(Rgb c, double t) { return Mix(c, Rgb{1, 1, 1}, t); }
constexpr Rgb Darker(Rgb c, double t) { return Mix(c, Rgb{0, 0, 0}, t); }

namespace palette {
inline constexpr Rgb kInk = Hex(0x5B3620);
inline constexpr Rgb kBiscuitLight = Hex(0xFCD68E);
inline constexpr Rgb kBiscuit = Hex(0xF0AE4E);
inline constexpr Rgb kBiscuitDark = Hex(0xC97F2F);
inline constexpr Rgb kCream = Hex(0xFFF5DD);
inline constexpr Rgb kYellow = Hex(0xFFD23F);
inline constexpr Rgb kGold = Hex(0xFFC21A);
inline constexpr Rgb kOrange = Hex(0xFF9B38);
inline constexpr Rgb kDeepOrange = Hex(0xF56A1F);
inline constexpr Rgb kRed = Hex(0xEF4B4B);
inline constexpr Rgb kPink = Hex(0xFF8DB5);
inline constexpr Rgb kBlush = Hex(0xFF7E9A);
inline constexpr Rgb kGreen = Hex(0x72CB4E);
inline constexpr Rgb kLeaf = Hex(0x3FA448);
inline constexpr Rgb kTeal = Hex(0x2EC4B6);
inline constexpr Rgb kSky = Hex(0x92D8FF);
inline constexpr Rgb kBlue = Hex(0x3C9DEB);
inline constexpr Rgb kDeepBlue = Hex(0x2A62C9);
inline constexpr Rgb kPurple = Hex(0xA06BDE);
inline constexpr Rgb kWhite = Hex(0xFFFFFF);
inline constexpr Rgb kGrey = Hex(0xBDB8B1);
inline constexpr Rgb kChocolate = Hex(0x7E4A2B);
inline constexpr Rgb kSand = Hex(0xFBE3A6);
}  // namespace palette

// Outline colour for a fill: a deep shade of the same hue pulled towards the
// ink brown, so outlines read as soft edges rather than black strokes.
constexpr Rgb OutlineFor(Rgb fill) { return Mix(Darker(fill, 0.55), palette::kInk, 0.35); }

}  // namespace artgen
