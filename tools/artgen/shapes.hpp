#pragma once

// Path builders and painting functions shared by every picture. The look they
// give: gradient fills (light at the top), soft outlines in a deep shade of
// the fill, round joins, white gloss highlights.

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "palette.hpp"

namespace artgen {

struct Point {
  double x = 0, y = 0;
};

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// Path builders: each starts a new sub-path and leaves it closed.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Circle(cairo_t* cr, double cx, double cy, double r);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0);
// A star with `points` tips; angle 0 puts a tip straight up.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle = 0);
// A heart whose bounding box is about size x size around (cx, cy).
void Heart(cairo_t* cr, double cx, double cy, double size);
// A smooth closed curve through the points (Catmull-Rom converted to Béziers).
void SmoothClosed(cairo_t* cr, const std::vector<Point>& points);
// A round blob whose radius wobbles: r * (1 + wobble * sin(lobes * a + phase)).
void Blob(cairo_t* cr, double cx, double cy, double r, int lobes, double wobble, double phase);
// A circle with a scalloped rim (biscuit edge).
void Scalloped(cairo_t* cr, double cx, double cy, double r, int bumps, double depth);

// Fills the current path with a vertical gradient over its extents, from a
// lighter tint of `fill` at the top to a slightly deeper one at the bottom.
// Keeps the path.
void FillShaded(cairo_t* cr, Rgb fill, double shade = 0.18);
// The same gradient laid over the band y1..y2 instead of the path's extents.
void FillShadedBetween(cairo_t* cr, Rgb fill, double y1, double y2, double shade = 0.18);
// FillShaded, then strokes the path with `width` in OutlineFor(fill) or the
// given outline. Consumes the path.
void FillOutline(cairo_t* cr, Rgb fill, double width);
void FillOutline(cairo_t* cr, Rgb fill, double width, Rgb outline);
void FillFlat(cairo_t* cr, Rgb fill, double alpha = 1.0);
void Stroke(cairo_t* cr, Rgb colour, double width, double alpha = 1.0);

// One part of a shape made of overlapping pieces.
struct Piece {
  std::function<void(cairo_t*)> path;
  Rgb fill;
};

// Draws overlapping pieces with one outline around their union: every piece
// is stroked at twice the width first, then all pieces are filled on top, so
// only the outer half of the stroke shows and seams inside stay clean.
void OutlinedGroup(cairo_t* cr, std::initializer_list<Piece> pieces, double width, Rgb outline);
void OutlinedGroup(cairo_t* cr, const std::vector<Piece>& pieces, double width, Rgb outline);

// White translucent highlight ellipse.
void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55, double angle = 0);

// Face parts for the characters.
void Eye(cairo_t* cr, double cx, double cy, double r);
void Blush(cairo_t* cr, double cx, double cy, double rx, double ry);
void Smile(cairo_t* cr, double cx, double cy, double halfWidth, double depth, double width, Rgb colour = palette::kInk);
void OpenSmile(cairo_t* cr, double cx, double cy, double halfWidth, double depth);

// Text centred on (cx, cy) with an outline around the letters; the size is
// reduced until the text fits maxWidth.
struct TextStyle {
  cairo_font_face_t* face = nullptr;
  double size = 32;
  Rgb fill = palette::kWhite;
  Rgb outline = palette::kInk;
  double outlineWidth = 6;
  double maxWidth = 1e9;
};
void Text(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style);

// A sparkle: four-pointed star with a soft glow.
void Sparkle(cairo_t* cr, double cx, double cy, double size, double alpha = 1.0);

// Deterministic random numbers for scattering decorations.
class Random {
 public:
  explicit Random(unsigned long long seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  unsigned long long Next();
  // Uniform in [lo, hi].
  double Range(double lo, double hi);
  // A point uniform in the box; x is drawn before y.
  Point In(double x0, double x1, double y0, double y1);

 private:
  unsigned long long state_;
};

}  // namespace artgen
