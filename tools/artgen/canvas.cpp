/*
 * Sets up fonts and a Cairo image for drawing, then offers finishing steps that work on the pixels
 * themselves. DropShadow and Grey act on whatever has been drawn so far, so they belong after the
 * drawing they should affect. Reading pixels needs a flush first, and changing them needs a
 * mark_dirty afterwards, or Cairo may work from stale contents. A canvas only refers to its
 * FontBook, which must outlive it.
 */
#include "canvas.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace artgen {

// Defined here so that users of the header need no FreeType includes. Cairo's wrapped fonts point
// at these faces without owning them, so the faces must outlive the wrappers.
struct FontBook::FreeTypeState {
  FT_Library library = nullptr;
  FT_Face bold = nullptr;
  FT_Face regular = nullptr;
};

namespace {

FT_Face LoadFace(FT_Library library, const std::filesystem::path& file) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    throw std::runtime_error("cannot load font " + file.string());
  }
  return face;
}

// The caller owns the returned reference and gives it back with cairo_font_face_destroy.
cairo_font_face_t* WrapFace(FT_Face face) {
  cairo_font_face_t* wrapped = cairo_ft_font_face_create_for_ft_face(face, 0);
  // Unhinted outlines keep glyph shapes identical at every scale.
  cairo_ft_font_face_set_synthesize(wrapped, 0);
  return wrapped;
}

// Three passes of a running box sum approximate a Gaussian closely enough
// for a soft shadow, with integer arithmetic (same bytes on every run).
void BoxBlur(std::vector<std::uint32_t>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<std::uint32_t> tmp(a.size());
  const std::uint32_t span = static_cast<std::uint32_t>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      std::uint32_t sum = 0;
      // Cells beyond the border count as copies of the border cell. With radius 1, the row 90, 0,
      // 0 starts at 90 + 90 + 0 = 180 and gives 60; sliding on gives 90 / 3 = 30, then 0.
      for (int x = -radius; x <= radius; ++x) sum += a[y * w + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[y * w + x] = sum / span;
        // The window slides by one cell in and one cell out, so the cost per pixel doesn't grow
        // with the radius.
        sum += a[y * w + std::min(x + radius + 1, w - 1)];
        sum -= a[y * w + std::max(x - radius, 0)];
      }
    }
    // The columns read the row result from tmp and write back into a, so a is complete again
    // before the next pass.
    for (int x = 0; x < w; ++x) {
      std::uint32_t sum = 0;
      for (int y = -radius; y <= radius; ++y) sum += tmp[std::clamp(y, 0, h - 1) * w + x];
      for (int y = 0; y < h; ++y) {
        a[y * w + x] = sum / span;
        sum += tmp[std::min(y + radius + 1, h - 1) * w + x];
        sum -= tmp[std::max(y - radius, 0) * w + x];
      }
    }
  }
}

}  // namespace

FontBook::FontBook(const std::filesystem::path& fontDir) : ft_(std::make_unique<FreeTypeState>()) {
  if (FT_Init_FreeType(&ft_->library) != 0) throw std::runtime_error("cannot start FreeType");
  ft_->bold = LoadFace(ft_->library, fontDir / "DejaVuSans-Bold.ttf");
  ft_->regular = LoadFace(ft_->library, fontDir / "DejaVuSans.ttf");
  bold_ = WrapFace(ft_->bold);
  regular_ = WrapFace(ft_->regular);
}

// Teardown runs opposite to construction: wrappers, Cairo's caches, faces, library. The cache
// reset covers the whole process and expects no live Cairo objects, so canvases must be gone
// before the font book.
FontBook::~FontBook() {
  cairo_font_face_destroy(bold_);
  cairo_font_face_destroy(regular_);
  // Cairo may keep glyph caches alive on the faces until its own reset.
  cairo_debug_reset_static_data();
  FT_Done_Face(ft_->bold);
  FT_Done_Face(ft_->regular);
  FT_Done_FreeType(ft_->library);
}

Canvas::Canvas(int width, int height, const FontBook& fonts)
    : width_(width),
      height_(height),
      fonts_(fonts),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // Hinting would snap glyphs and advances to whole pixels and change lettering with size; grey
  // antialiasing avoids coloured fringes. Cairo copies the options, so they can be freed at once.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::DesignSpace(double designWidth, double designHeight) {
  // Starting from identity makes a second call replace the first scale instead of multiplying it.
  // A 1024 pixel canvas with a design width of 512 gets a factor of 2; unequal ratios in x and y
  // stretch the drawing.
  cairo_identity_matrix(cr_);
  cairo_scale(cr_, width_ / designWidth, height_ / designHeight);
}

void Canvas::DropShadow(double dx, double dy, int blur, double alpha, Rgb colour) {
  cairo_surface_flush(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  std::vector<std::uint32_t> a(static_cast<std::size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    // ARGB32 pixels are whole 32-bit words in native byte order, so the shift finds alpha on any
    // machine. Rows are stepped by stride, in bytes.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) a[y * width_ + x] = row[x] >> 24;
  }
  BoxBlur(a, width_, height_, blur);

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
  cairo_surface_flush(mask);
  // The mask has its own stride, which may exceed the width because Cairo pads rows.
  const int maskStride = cairo_image_surface_get_stride(mask);
  unsigned char* maskData = cairo_image_surface_get_data(mask);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      maskData[y * maskStride + x] = static_cast<unsigned char>(a[y * width_ + x]);
    }
  }
  cairo_surface_mark_dirty(mask);

  cairo_save(cr_);
  // Dropping the design transform makes dx and dy plain pixels; DEST_OVER then paints the shadow
  // beneath what is already there.
  cairo_identity_matrix(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OVER);
  cairo_set_source_rgba(cr_, colour.r, colour.g, colour.b, alpha);
  cairo_mask_surface(cr_, mask, dx, dy);
  cairo_restore(cr_);
  cairo_surface_destroy(mask);
}

void Canvas::Grey() {
  cairo_surface_flush(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      // Fully transparent pixels have no colour to recover, and dividing by their alpha would be a
      // division by zero.
      if (a == 0) continue;
      // Premultiplied channels: work in straight colour, then premultiply back.
      const double r = ((p >> 16) & 0xFF) * 255.0 / a;
      const double g = ((p >> 8) & 0xFF) * 255.0 / a;
      const double b = (p & 0xFF) * 255.0 / a;
      const double lum = 0.299 * r + 0.587 * g + 0.114 * b;
      // Black rises to 70 and white ends near 254. Opaque pure red has a luminance of about 76, so
      // grey is about 125 and the channels become roughly 138, 112, 112: a faint trace of red
      // remains.
      const double grey = std::min(255.0, 70.0 + lum * 0.72);
      auto channel = [&](double c) {
        const double v = std::clamp(grey * 0.9 + c * 0.1, 0.0, 255.0);
        return static_cast<std::uint32_t>(v * a / 255.0 + 0.5);
      };
      // Since v is at most 255, no channel exceeds alpha, as premultiplied pixels require.
      row[x] = (a << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
    }
  }
  cairo_surface_mark_dirty(surface_);
}

void Canvas::WritePng(const std::filesystem::path& file) const {
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png(surface_, file.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace artgen
