/*
 * Builds vector shapes on a cairo context and paints them with shaded or flat fills, outlines and
 * highlights. The context's current path links the steps: shape builders append to it, then a
 * painting call either keeps it for a further pass or consumes it. Finished figures such as eyes,
 * smiles, sparkles and text clear the path before they start, so an unpainted path of the caller's
 * is lost. Colour, source pattern and line width also live on the context and mostly stay changed
 * after a call. The random generator is separate and depends solely on its seed.
 */
#include "shapes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace artgen {

namespace {
constexpr double kPi = std::numbers::pi;
}

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corner arcs overlap. For w = 100, h = 40
  // and r = 30 it becomes 20, which turns the short ends into half circles. cairo_arc adds the
  // straight edges itself by joining each arc to the end of the last.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

// Draws a unit circle under a moved, turned and scaled matrix. The path survives cairo_restore but
// the matrix does not, so a later stroke has an even width instead of one stretched by rx and ry.
// Both radii must be non-zero, as cairo rejects a scale of 0.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double angle) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // Tips and notches alternate every pi / points. With 5 points that is 36 degrees, starting at
    // -90 degrees, which is up because y grows downwards.
    const double a = angle - kPi / 2 + i * kPi / points;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void Heart(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + s * 0.95);
  // The left half runs from the bottom tip to the notch and the right half mirrors it back, so a
  // change to one needs the opposite x sign in the other. For size 100 the tip lies 47.5 below cy
  // and the notch 27.5 above it.
  cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.15, cx - s * 1.0, cy - s * 0.35);
  cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.95, cx - s * 0.2, cy - s * 1.05, cx, cy - s * 0.55);
  cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.05, cx + s * 0.95, cy - s * 0.95, cx + s * 1.0, cy - s * 0.35);
  cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.15, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
  cairo_close_path(cr);
}

void SmoothClosed(cairo_t* cr, const std::vector<Point>& p) {
  const std::size_t n = p.size();
  // Fewer than three points enclose no area, so the current path is left as it was.
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 0; i < n; ++i) {
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: for i = 0
    // and n = 5 it gives 4, the last point.
    const Point& p0 = p[(i + n - 1) % n];
    const Point& p1 = p[i];
    const Point& p2 = p[(i + 1) % n];
    const Point& p3 = p[(i + 2) % n];
    // Each control point lies a sixth of the distance between the neighbours on either side away
    // from its end point. Adjoining segments therefore share a tangent and meet without a corner.
    // With x values 0, 6 and 12 for p0, p1 and p2, the first control point is at 8.
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

void Blob(cairo_t* cr, double cx, double cy, double r, int lobes, double wobble, double phase) {
  std::vector<Point> pts;
  // Four samples per lobe catch its crest and trough, and the minimum of 12 keeps shapes with few
  // lobes round: 5 lobes give 20 points, 2 lobes give 12.
  const int n = std::max(12, lobes * 4);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    const double rr = r * (1 + wobble * std::sin(lobes * a + phase));
    pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  SmoothClosed(cr, pts);
}

void Scalloped(cairo_t* cr, double cx, double cy, double r, int bumps, double depth) {
  cairo_new_sub_path(cr);
  // Twelve short straight segments per bump stand in for the curve. The radius runs from r - depth
  // in the notches to r on the crests.
  const int steps = bumps * 12;
  for (int i = 0; i <= steps; ++i) {
    const double a = 2 * kPi * i / steps;
    // |cos| gives round bumps with soft notches between them.
    const double rr = r - depth + depth * std::abs(std::cos(bumps * a / 2));
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

void FillShaded(cairo_t* cr, Rgb fill, double shade) {
  double x1, y1, x2, y2;
  // The extents cover the bare path without any stroke width, so the path must be built before
  // this call.
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  FillShadedBetween(cr, fill, y1, y2, shade);
}

void FillShadedBetween(cairo_t* cr, Rgb fill, double y1, double y2, double shade) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
  const Rgb top = Lighter(fill, shade);
  const Rgb bottom = Darker(fill, shade * 0.5);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  // The plain fill colour sits just below the middle, and the bottom darkens by half the amount
  // that the top lightens: a shade of 0.18 gives 0.09. Beyond y1 and y2 cairo extends the end
  // colours.
  cairo_pattern_add_color_stop_rgb(g, 0.55, fill.r, fill.g, fill.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
}

void FillOutline(cairo_t* cr, Rgb fill, double width) { FillOutline(cr, fill, width, OutlineFor(fill)); }

void FillOutline(cairo_t* cr, Rgb fill, double width, Rgb outline) {
  // The fill has to come first and keep the path, because the stroke is centred on the edge and
  // its inner half must lie over the fill.
  FillShaded(cr, fill);
  SetColour(cr, outline);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void FillFlat(cairo_t* cr, Rgb fill, double alpha) {
  SetColour(cr, fill, alpha);
  cairo_fill(cr);
}

void Stroke(cairo_t* cr, Rgb colour, double width, double alpha) {
  SetColour(cr, colour, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void OutlinedGroup(cairo_t* cr, std::initializer_list<Piece> pieces, double width, Rgb outline) {
  OutlinedGroup(cr, std::vector<Piece>(pieces), width, outline);
}

void OutlinedGroup(cairo_t* cr, const std::vector<Piece>& pieces, double width, Rgb outline) {
  // One gradient box for the whole group, so pieces of the same colour meet
  // without a visible seam.
  double x1 = 1e9, y1 = 1e9, x2 = -1e9, y2 = -1e9;
  // Each piece's path function runs three times, for measuring, outlining and filling, so it must
  // build the same path every time. One that drew fresh random numbers would misalign the outline
  // and the fill.
  for (const Piece& p : pieces) {
    cairo_new_path(cr);
    p.path(cr);
    double a, b, c, d;
    cairo_path_extents(cr, &a, &b, &c, &d);
    x1 = std::min(x1, a);
    y1 = std::min(y1, b);
    x2 = std::max(x2, c);
    y2 = std::max(y2, d);
  }
  for (const Piece& p : pieces) {
    cairo_new_path(cr);
    p.path(cr);
    SetColour(cr, outline);
    cairo_set_line_width(cr, width * 2);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  }
  // Filling waits until every stroke is down; in a shared loop, the stroke of a later piece would
  // cut across the fill of an earlier one.
  for (const Piece& p : pieces) {
    cairo_new_path(cr);
    p.path(cr);
    FillShadedBetween(cr, p.fill, y1, y2);
    cairo_new_path(cr);
  }
}

void Gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha, double angle) {
  cairo_new_path(cr);
  Ellipse(cr, cx, cy, rx, ry, angle);
  FillFlat(cr, palette::kWhite, alpha);
}

void Eye(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  Ellipse(cr, cx, cy, r * 0.82, r);
  FillFlat(cr, Hex(0x3B2416));
  // FillFlat consumed the previous path, so each highlight starts from an empty one. For r = 10
  // the large highlight sits 2.5 right and 3.8 up with radius 3.4.
  Circle(cr, cx + r * 0.25, cy - r * 0.38, r * 0.34);
  FillFlat(cr, palette::kWhite);
  Circle(cr, cx - r * 0.28, cy + r * 0.4, r * 0.15);
  FillFlat(cr, palette::kWhite, 0.8);
}

void Blush(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  Ellipse(cr, cx, cy, rx, ry);
  FillFlat(cr, palette::kBlush, 0.55);
}

void Smile(cairo_t* cr, double cx, double cy, double halfWidth, double depth, double width, Rgb colour) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - halfWidth, cy);
  // Both control points lie at the full depth, but the curve reaches just three quarters of it: a
  // depth of 8 dips by 6.
  cairo_curve_to(cr, cx - halfWidth * 0.5, cy + depth, cx + halfWidth * 0.5, cy + depth, cx + halfWidth, cy);
  Stroke(cr, colour, width);
}

void OpenSmile(cairo_t* cr, double cx, double cy, double halfWidth, double depth) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - halfWidth, cy);
  // The factor 1.3 offsets the curve's three-quarter reach, so the mouth opens to 0.975 of depth.
  cairo_curve_to(cr, cx - halfWidth * 0.6, cy + depth * 1.3, cx + halfWidth * 0.6, cy + depth * 1.3, cx + halfWidth,
                 cy);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x8A2F2A));
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  Ellipse(cr, cx, cy + depth * 0.95, halfWidth * 0.5, depth * 0.45);
  FillFlat(cr, Hex(0xFF6F7D));
  cairo_restore(cr);
  cairo_new_path(cr);
  // The earlier fill used up the path, so the mouth is traced again. Stroking after cairo_restore
  // has lifted the clip lets the outer half of the line show.
  cairo_move_to(cr, cx - halfWidth, cy);
  cairo_curve_to(cr, cx - halfWidth * 0.6, cy + depth * 1.3, cx + halfWidth * 0.6, cy + depth * 1.3, cx + halfWidth,
                 cy);
  cairo_close_path(cr);
  Stroke(cr, palette::kInk, std::max(2.0, halfWidth * 0.16));
}

void Text(cairo_t* cr, std::string_view text, double cx, double cy, const TextStyle& style) {
  // cairo needs a null-terminated string, which a string_view does not promise.
  const std::string s(text);
  cairo_save(cr);
  cairo_set_font_face(cr, style.face);
  double size = style.size;
  cairo_text_extents_t ext;
  for (;;) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, s.c_str(), &ext);
    // The outline width stays fixed while the letters shrink by 5% a pass. Ink 120 wide with
    // outline 6 and limit 115 goes 126, 120, 114.3 and stops. The size floor ends the loop even if
    // the text is still too wide. On exit ext matches the size in use, which the centring relies
    // on.
    if (ext.width + style.outlineWidth <= style.maxWidth || size < 6) break;
    size *= 0.95;
  }
  // Centre on the ink box horizontally and on the cap height vertically, so
  // labels with and without descenders sit at the same place.
  cairo_font_extents_t fext;
  cairo_font_extents(cr, &fext);
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  const double x = cx - (ext.x_bearing + ext.width / 2);
  const double y = cy - (cap.y_bearing + cap.height / 2);
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, s.c_str());
  if (style.outlineWidth > 0) {
    SetColour(cr, style.outline);
    cairo_set_line_width(cr, style.outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The fill covers the inner half of this stroke, so an outline of 6 shows as about 3 around
    // the letters.
    cairo_stroke_preserve(cr);
  }
  SetColour(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Sparkle(cairo_t* cr, double cx, double cy, double size, double alpha) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.7 * alpha);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.9, 0);
  cairo_new_path(cr);
  Circle(cr, cx, cy, size);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_new_path(cr);
  const double s = size * 0.9;
  const double k = size * 0.14;
  cairo_move_to(cr, cx, cy - s);
  // Both control points coincide close to the centre, which pulls each side inwards and leaves
  // thin tips. For size 100 the tips reach 90 and the control points sit 14 out on each axis.
  cairo_curve_to(cr, cx + k, cy - k, cx + k, cy - k, cx + s, cy);
  cairo_curve_to(cr, cx + k, cy + k, cx + k, cy + k, cx, cy + s);
  cairo_curve_to(cr, cx - k, cy + k, cx - k, cy + k, cx - s, cy);
  cairo_curve_to(cr, cx - k, cy - k, cx - k, cy - k, cx, cy - s);
  cairo_close_path(cr);
  FillFlat(cr, palette::kWhite, alpha);
}

unsigned long long Random::Next() {
  // SplitMix64: tiny, fast and the same everywhere.
  unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Random::Range(double lo, double hi) {
  // The shift keeps the top 53 bits, which a double holds exactly. Dividing by the largest such
  // value makes both ends reachable: 0 gives lo and the maximum gives hi.
  return lo + (hi - lo) * static_cast<double>(Next() >> 11) / static_cast<double>((1ULL << 53) - 1);
}

Point Random::In(double x0, double x1, double y0, double y1) {
  // Each point uses two draws, so adding, removing or reordering calls shifts every later value
  // from the same seed.
  const double x = Range(x0, x1);
  const double y = Range(y0, y1);
  return {x, y};
}

}  // namespace artgen
