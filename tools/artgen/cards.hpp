#pragma once

// The printable cards the camera looks for: one per kind of scanned thing,
// each named as the image-target database expects, plus the PDF sheet that
// prints them at their real size.

#include <filesystem>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace artgen {

struct CardDesign {
  std::string target;   // image-target name, e.g. "ANIMAL_BEBEK_1"
  std::string picture;  // the picture in the middle (a name from AllPictures())
  std::string label;    // the big word on the card
  Rgb base;             // background colour
  bool dark = false;    // the black edition
};

// Printed size of every card (a playing card), millimetres; pictures are drawn at
// kCardPixelsPerMm.
inline constexpr double kCardWidthMm = 63;
inline constexpr double kCardHeightMm = 88;
inline constexpr int kCardPixelsPerMm = 10;

std::vector<CardDesign> AllCards();

// Draws one card into a canvas of kCardWidthMm x kCardHeightMm at kCardPixelsPerMm.
void DrawCard(Canvas& c, const CardDesign& card);

// Writes DIR/<target>.png for every card, DIR/targets.json (the tracker's database:
// name, file, printed width in metres) and DIR/cards.pdf (A4 pages, cards at real size
// with cut lines).
void WriteCards(const std::filesystem::path& dir, const FontBook& fonts);

}  // namespace artgen
