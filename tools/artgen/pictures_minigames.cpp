// The pieces of the duck and elephant fields that no other picture covers: the stone ledge
// that carries a spike in the duck's tower, and the splash of the elephant's water spray.

#include <cmath>
#include <numbers>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;

void DrawStoneLedge(cairo_t* cr) {
  const Rgb stone = Hex(0x9AA3AE);
  const Rgb moss = Hex(0x7FB85A);
  cairo_new_path(cr);
  RoundedRect(cr, 8, 20, 240, 34, 14);
  FillOutline(cr, stone, 4);
  // Set stones along the face.
  for (double x = 26; x < 236; x += 38) {
    cairo_new_path(cr);
    RoundedRect(cr, x - 12, 34, 26, 14, 6);
    FillFlat(cr, Darker(stone, 0.12));
    cairo_new_path(cr);
    RoundedRect(cr, x - 12, 34, 26, 14, 6);
    Stroke(cr, Darker(stone, 0.3), 1.5, 0.6);
  }
  // A mossy cap, thinner than the grass of the earth ledges.
  cairo_new_path(cr);
  cairo_move_to(cr, 14, 24);
  cairo_curve_to(cr, 14, 14, 20, 12, 30, 12);
  cairo_line_to(cr, 226, 12);
  cairo_curve_to(cr, 236, 12, 242, 14, 242, 24);
  for (double px = 242; px > 14; px -= 28) {
    const double step = std::min(28.0, px - 14);
    cairo_curve_to(cr, px - step * 0.25, 30, px - step * 0.75, 30, px - step, 24);
  }
  cairo_close_path(cr);
  FillOutline(cr, moss, 4);
  Gloss(cr, 128, 16, 90, 2.5, 0.4);
}

void DrawWaterSplash(cairo_t* cr) {
  // A wet ring where the spray lands, with drops thrown outwards.
  cairo_new_path(cr);
  Ellipse(cr, 64, 70, 44, 20);
  FillFlat(cr, palette::kSky, 0.55);
  cairo_new_path(cr);
  Ellipse(cr, 64, 70, 44, 20);
  Stroke(cr, palette::kBlue, 4, 0.8);
  cairo_new_path(cr);
  Ellipse(cr, 64, 70, 26, 11);
  Stroke(cr, palette::kWhite, 3, 0.8);
  for (int i = 0; i < 7; ++i) {
    const double a = kPi + kPi * (i + 0.5) / 7;  // fanned over the upper half
    const double r = 40 + 10 * (i % 2);
    const double cx = 64 + r * std::cos(a), cy = 62 + 0.9 * r * std::sin(a);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a + kPi / 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -10);
    cairo_curve_to(cr, 4, -3, 7, 1, 7, 5);
    cairo_curve_to(cr, 7, 9, 4, 11, 0, 11);
    cairo_curve_to(cr, -4, 11, -7, 9, -7, 5);
    cairo_curve_to(cr, -7, 1, -4, -3, 0, -10);
    cairo_close_path(cr);
    FillOutline(cr, palette::kBlue, 2.5);
    Gloss(cr, -2, 4, 1.5, 3, 0.7);
    cairo_restore(cr);
  }
}

void Add(std::vector<PictureRecipe>& out, std::string name, int w, int h, std::string description,
         void (*draw)(cairo_t*)) {
  out.push_back({std::move(name), w, h, std::move(description), false, [draw, w, h](Canvas& c) {
                   c.DesignSpace(w, h);
                   draw(c.cr());
                   StandardShadow(c);
                 }});
}

}  // namespace

void AddMinigamePictures(std::vector<PictureRecipe>& out) {
  Add(out, "platform_stone", 256, 64, "grey stone ledge with a mossy top, the one that carries a spike",
      DrawStoneLedge);
  Add(out, "water_splash", 128, 128, "wet ring of the elephant's spray with drops thrown up", DrawWaterSplash);
}

}  // namespace artgen
