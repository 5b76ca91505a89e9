/*
 * Lays pictures out in a grid and writes the grid as one PNG. The grid size is worked out first
 * from the thumbnail edge and the picture count, because the sheet canvas needs its full size when
 * it is made. Each picture is then drawn at its own size on a canvas of its own, and that surface
 * is scaled onto the sheet.
 */
#include "contact_sheet.hpp"

#include <algorithm>
#include <cmath>

#include "shapes.hpp"

namespace artgen {

void WriteContactSheet(const std::vector<PictureRecipe>& pictures, const FontBook& fonts,
                       const std::filesystem::path& file, int thumb) {
  const int kThumb = std::max(32, thumb);
  const int kCell = kThumb + 24;
  constexpr int kLabel = 28;
  // The default edge of 176 gives cells of 200 and so 10 columns; a cell wider than 2000 still
  // gets one. Rows round up: 23 pictures need 3.
  const int kColumns = std::max(1, 2000 / kCell);
  const int count = static_cast<int>(pictures.size());
  const int rows = (count + kColumns - 1) / kColumns;
  Canvas sheet(kColumns * kCell, rows * (kCell + kLabel), fonts);
  cairo_t* cr = sheet.cr();
  SetColour(cr, Hex(0x404048));
  cairo_paint(cr);

  for (int i = 0; i < count; ++i) {
    const PictureRecipe& recipe = pictures[static_cast<std::size_t>(i)];
    const double x0 = (i % kColumns) * kCell;
    const double y0 = (i / kColumns) * (kCell + kLabel);
    // Checkerboard behind the thumbnail.
    for (int cy = 0; cy < kThumb; cy += 16) {
      for (int cx = 0; cx < kThumb; cx += 16) {
        SetColour(cr, ((cx + cy) / 16) % 2 ? Hex(0xCFCFD6) : Hex(0xF4F4F8));
        cairo_rectangle(cr, x0 + 12 + cx, y0 + 12 + cy, 16, 16);
        cairo_fill(cr);
      }
    }
    Canvas picture(recipe.width, recipe.height, fonts);
    recipe.draw(picture);
    cairo_surface_flush(picture.Surface());
    const double scale =
        std::min(static_cast<double>(kThumb) / recipe.width, static_cast<double>(kThumb) / recipe.height);
    cairo_save(cr);
    cairo_translate(cr, x0 + 12 + (kThumb - recipe.width * scale) / 2, y0 + 12 + (kThumb - recipe.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    // The source is set after the translate and scale so that it follows them, and the filter
    // belongs to this source, so it must come after.
    cairo_set_source_surface(cr, picture.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    Text(cr, recipe.name, x0 + kCell / 2.0, y0 + kCell + 4,
         {fonts.Regular(), 14, Hex(0xF0F0F0), Hex(0), 0, kCell - 8.0});
  }
  sheet.WritePng(file);
}

}  // namespace artgen
