#pragma once

// A drawing surface for one picture (an ARGB Cairo image) plus the fonts and
// the whole-picture finishing effects (soft drop shadow, greyed "off" look).

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "palette.hpp"

namespace artgen {

// DejaVu faces loaded straight from their files through FreeType, so the
// lettering never depends on what fontconfig would pick on a given machine.
class FontBook {
 public:
  explicit FontBook(const std::filesystem::path& fontDir);
  ~FontBook();
  FontBook(const FontBook&) = delete;
  FontBook& operator=(const FontBook&) = delete;

  cairo_font_face_t* Bold() const { return bold_; }
  cairo_font_face_t* Regular() const { return regular_; }

 private:
  struct FreeTypeState;
  std::unique_ptr<FreeTypeState> ft_;
  cairo_font_face_t* bold_ = nullptr;
  cairo_font_face_t* regular_ = nullptr;
};

class Canvas {
 public:
  Canvas(int width, int height, const FontBook& fonts);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const FontBook& Fonts() const { return fonts_; }

  // Resets the transform so that a designWidth x designHeight box fills the
  // picture; drawings are written in design units and scale with the size.
  void DesignSpace(double designWidth, double designHeight);

  // Lays a blurred copy of the picture's silhouette under it, offset by
  // (dx, dy) pixels; blur is the box radius in pixels.
  void DropShadow(double dx, double dy, int blur, double alpha, Rgb colour = palette::kInk);

  // The "not available" look: colours pulled towards grey and lightened,
  // coverage kept so the shape still reads.
  void Grey();

  void WritePng(const std::filesystem::path& file) const;

 private:
  int width_;
  int height_;
  const FontBook& fonts_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace artgen
