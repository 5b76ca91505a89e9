// The pieces of the fish and butterfly game fields that the shared objects do not cover:
// balloons in more colours and their burst, and the bee knocked dizzy.

#include <cmath>
#include <numbers>
#include <tuple>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

void Picture(std::vector<PictureRecipe>& out, std::string name, int w, int h, std::string description,
             std::function<void(cairo_t*)> draw) {
  out.push_back(SpriteRecipe(std::move(name), w, h, std::move(description), std::move(draw)));
}

// A burst balloon: a ragged star of rubber with a white flash, shreds flying off and
// confetti dots, in the balloon's own red.
void DrawBalloonPop(cairo_t* cr) {
  const Rgb rubber = Hex(0xFF5A6E);
  const double cx = 64, cy = 76;
  // The flash behind.
  cairo_new_path(cr);
  Star(cr, cx, cy, 58, 30, 10, 0.15);
  SetColour(cr, palette::kCream, 0.9);
  cairo_fill_preserve(cr);
  Stroke(cr, palette::kGold, 3);
  // The rubber, torn into a jagged ring.
  cairo_new_path(cr);
  Star(cr, cx, cy, 40, 22, 8, -0.2);
  FillOutline(cr, rubber, 4);
  Gloss(cr, cx - 12, cy - 12, 8, 5, 0.5, -0.6);
  // Shreds flying outwards.
  Random rnd(41);
  for (int i = 0; i < 6; ++i) {
    const double a = i * std::numbers::pi / 3 + 0.4;
    const double r = 50 + rnd.Range(0, 6);
    const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
    cairo_new_path(cr);
    Ellipse(cr, x, y, 7, 3.5, a);
    FillOutline(cr, Lighter(rubber, 0.1), 2);
  }
  // Confetti.
  const Rgb colours[] = {palette::kYellow, palette::kTeal, palette::kBlue, palette::kPink, palette::kGreen};
  for (int i = 0; i < 10; ++i) {
    const double a = rnd.Range(0, 2 * std::numbers::pi);
    const double r = rnd.Range(20, 60);
    cairo_new_path(cr);
    Circle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, rnd.Range(2.5, 4.5));
    FillFlat(cr, colours[i % 5]);
  }
  // The string falls away below.
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy + 36);
  cairo_curve_to(cr, cx - 10, cy + 60, cx + 12, cy + 80, cx - 2, cy + 108);
  Stroke(cr, Hex(0x8A6A5A), 2.5);
}

// The bee tumbling upside down after a sting, dizzy stars circling over it.
void DrawBeeDazed(cairo_t* cr) {
  const double turn = std::numbers::pi * 0.85;
  cairo_save(cr);
  cairo_translate(cr, 64, 72);
  cairo_rotate(cr, turn);
  cairo_translate(cr, -64, -64);
  DrawBeeShape(cr);
  cairo_restore(cr);
  // A dizzy spiral over its eye (the bee's eye sits at (38, 70) of its own box).
  const double ex = 38 - 64, ey = 70 - 64;
  const double x = 64 + ex * std::cos(turn) - ey * std::sin(turn);
  const double y = 72 + ex * std::sin(turn) + ey * std::cos(turn);
  cairo_new_path(cr);
  Circle(cr, x, y, 8.5);
  SetColour(cr, palette::kWhite);
  cairo_fill_preserve(cr);
  Stroke(cr, palette::kInk, 1.5);
  cairo_new_path(cr);
  for (int k = 0; k <= 30; ++k) {
    const double t = k / 30.0 * 3 * std::numbers::pi;
    const double r = 0.8 + 5.8 * k / 30.0;
    const double px = x + std::cos(t) * r, py = y + std::sin(t) * r;
    if (k == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  Stroke(cr, palette::kInk, 1.8);
  for (auto [x, y, s] : {std::tuple{30.0, 18.0, 9.0}, {62.0, 10.0, 7.0}, {94.0, 20.0, 8.0}}) {
    cairo_new_path(cr);
    Star(cr, x, y, s, s * 0.45, 5, 0.3);
    FillOutline(cr, palette::kYellow, 2);
  }
}

}  // namespace

void AddFieldPictures(std::vector<PictureRecipe>& out) {
  Picture(out, "balloon_blue", 128, 192, "blue balloon with knot and string",
          [](cairo_t* cr) { DrawBalloonOf(cr, palette::kBlue); });
  Picture(out, "balloon_green", 128, 192, "green balloon with knot and string",
          [](cairo_t* cr) { DrawBalloonOf(cr, palette::kGreen); });
  Picture(out, "balloon_yellow", 128, 192, "yellow balloon with knot and string",
          [](cairo_t* cr) { DrawBalloonOf(cr, palette::kYellow); });
  Picture(out, "balloon_pop", 128, 192, "burst red balloon: a torn star of rubber, a flash, shreds and confetti",
          DrawBalloonPop);
  Picture(out, "bee_dazed", 128, 128, "the bee tumbling upside down with spiral eyes and dizzy stars",
          DrawBeeDazed);
}

}  // namespace artgen
