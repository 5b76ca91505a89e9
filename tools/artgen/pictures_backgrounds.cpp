// Full-screen portrait backgrounds (720 x 1280), one per scene family. They
// are opaque and kept calm in the middle, where the play happens.

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>
#include <utility>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
// The drawings work in this space whatever the canvas size, because AddBackgroundPictures maps it
// onto the canvas first. Many coordinates below are literals measured against it, such as 360 for
// the middle, so changing these two alone would not reshape the scenes.
constexpr double kW = 720;
constexpr double kH = 1280;

// Fills the path the caller has just built and leaves the path empty, so a caller that also wants
// an outline must build it again. Stops are fractions of the way from y0 to y1, not pixels. The
// pattern can be destroyed at once because the context keeps its own reference.
void VerticalGradient(cairo_t* cr, double y0, double y1, std::initializer_list<std::pair<double, Rgb>> stops) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgb(g, at, c.r, c.g, c.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The puffs are drawn into a group and painted once with alpha. Fading each puff by itself would
// show the overlaps as brighter patches. At s = 1 the white shapes reach 86 left, 82 right, 64
// above and 44 below (x, y), before the outline.
void Cloud(cairo_t* cr, double x, double y, double s, double alpha = 1.0) {
  cairo_push_group(cr);
  OutlinedGroup(cr,
                {
                    {[=](cairo_t* c) { Circle(c, x - 52 * s, y + 8 * s, 34 * s); }, palette::kWhite},
                    {[=](cairo_t* c) { Circle(c, x - 8 * s, y - 18 * s, 46 * s); }, palette::kWhite},
                    {[=](cairo_t* c) { Circle(c, x + 44 * s, y + 2 * s, 38 * s); }, palette::kWhite},
                    {[=](cairo_t* c) { RoundedRect(c, x - 86 * s, y + 4 * s, 168 * s, 40 * s, 20 * s); },
                     palette::kWhite},
                },
                4, Hex(0xA9D8F5));
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// A band of hill from the left edge to the right edge whose top follows a
// sum of two waves; filled down to `bottom`.
void Hill(cairo_t* cr, double y, double amp, double waves, double phase, Rgb colour, double bottom = kH) {
  // Used twice with the same numbers, so the stroked edge lies exactly on the filled one. The
  // points run from x = -10 to 730, which keeps the ends of the outline outside the picture.
  auto ridge = [&] {
    for (int i = 0; i <= 72; ++i) {
      const double x = -10 + i * (kW + 20) / 72;
      const double t = x / kW;
      // The two waves together move the ridge by at most 1.4 * amp: with y = 1010 and amp = 26 it
      // stays between about 974 and 1046. Use this bound when placing things on a hill.
      const double top = amp * std::sin(2 * kPi * waves * t + phase) +
                         amp * 0.4 * std::sin(2 * kPi * 2.3 * waves * t + 1.7 * phase);
      cairo_line_to(cr, x, y + top);
    }
  };
  cairo_new_path(cr);
  cairo_move_to(cr, -10, bottom);
  ridge();
  cairo_line_to(cr, kW + 10, bottom);
  cairo_close_path(cr);
  FillShaded(cr, colour, 0.12);
  // Only the ridge is traced again, so the sides and the bottom get no outline. With no current
  // point, the first cairo_line_to acts as a move.
  cairo_new_path(cr);
  ridge();
  Stroke(cr, OutlineFor(colour), 5, 0.6);
}

void Sun(cairo_t* cr, double x, double y, double r) {
  // The glow fades to nothing at 2.6 r, the same radius as the circle it fills, so no rim shows.
  // Its strongest part starts at 0.8 r, under the disc drawn afterwards.
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r * 0.8, x, y, r * 2.6);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
  cairo_new_path(cr);
  Circle(cr, x, y, r * 2.6);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_new_path(cr);
  Circle(cr, x, y, r);
  FillOutline(cr, palette::kYellow, 5, Hex(0xF4A524));
  Gloss(cr, x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.2, 0.45, -0.5);
}

// Petal centres lie on a circle of radius r and the petals are 0.75 r wide in radius, so a flower
// reaches 1.75 r from its centre before the outline. The yellow middle is drawn last to cover the
// place where the petals meet. Outlines stop thinning at 1.5: r = 7 would give 1.26 and gets 1.5,
// while r = 12 gets 2.16.
void SmallFlower(cairo_t* cr, double x, double y, double r, Rgb petal) {
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5;
    cairo_new_path(cr);
    Circle(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.75);
    FillOutline(cr, petal, std::max(1.5, r * 0.18));
  }
  cairo_new_path(cr);
  Circle(cr, x, y, r * 0.6);
  FillOutline(cr, palette::kYellow, std::max(1.5, r * 0.18));
}

void GrassTuft(cairo_t* cr, double x, double y, double s, Rgb colour) {
  cairo_new_path(cr);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, x + i * 6 * s, y);
    // The middle blade rises 22 * s and the outer two 16 * s. All three are separate strands of
    // one path, so a single stroke draws the tuft.
    const double tipY = y - 22 * s + std::abs(i) * 6 * s;
    cairo_curve_to(cr, x + i * 8 * s, y - 10 * s, x + i * 14 * s, y - 16 * s, x + i * 18 * s, tipY);
  }
  Stroke(cr, colour, 4 * s);
}

void Sunburst(cairo_t* cr, double cx, double cy, Rgb centre, Rgb edge, int rays) {
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 1000);
  cairo_pattern_add_color_stop_rgb(g, 0, centre.r, centre.g, centre.b);
  cairo_pattern_add_color_stop_rgb(g, 1, edge.r, edge.g, edge.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A ray fills half of its share of the circle: with 20 rays the step is 18 degrees and the white
  // wedge 9. The radius of 1600 must pass the farthest corner, which is about 841 away from the
  // menu's centre at (360, 520), or the arc ends would show.
  for (int i = 0; i < rays; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, 1600, i * 2 * kPi / rays, (i + 0.5) * 2 * kPi / rays);
    cairo_close_path(cr);
    FillFlat(cr, palette::kWhite, 0.12);
  }
}

// Faint biscuits scattered over a warm background, like a printed wrapper.
void BiscuitPattern(cairo_t* cr, unsigned seed, double alpha) {
  Random rnd(seed);
  const char* animals[] = {"bebek", "gajah", "ikan", "kupukupu", "kurakura"};
  // As with the clouds, the biscuits are drawn solid into a group and faded together, so their
  // inner details and outlines do not show through one another.
  cairo_push_group(cr);
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Odd rows shift by half a column: even rows centre on 60, 300 and 540, odd rows on 180, 420
      // and 660, before the jitter of up to 20.
      const double x = 120 + col * 240 + (row % 2) * 120 - 60 + rnd.Range(-20, 20);
      const double y = 90 + row * 190 + rnd.Range(-20, 20);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, rnd.Range(-0.5, 0.5));
      // 0 to 4 index the animals and 5 means the round biscuit, so adding an animal means changing
      // the modulus and the test below as well.
      const int pick = static_cast<int>(rnd.Next() % 6);
      if (pick == 5) {
        DrawRoundBiscuit(cr, 0, 0, 44);
      } else {
        // The later translate applies first to the drawing: it brings the middle of the 256 box to
        // the origin, so the biscuit shrinks and turns about its own centre. 256 * 0.42 gives a
        // box of about 108 across, against 88 for the round one.
        cairo_scale(cr, 0.42, 0.42);
        cairo_translate(cr, -128, -128);
        DrawAnimalBiscuit(cr, animals[pick]);
      }
      cairo_restore(cr);
    }
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

void DrawMenu(Canvas& c) {
  cairo_t* cr = c.cr();
  Sunburst(cr, 360, 520, Hex(0xFFE58A), Hex(0xFFA43A), 20);
  BiscuitPattern(cr, 41, 0.22);
  Cloud(cr, 130, 150, 0.9, 0.9);
  Cloud(cr, 590, 250, 0.7, 0.9);
  // Painted back to front: the nearer hill overlaps the farther one. Its ridge dips no lower than
  // about 1131, so flower centres, which start at 1150, all lie on the hill and not in the sky.
  Hill(cr, 1010, 26, 1.2, 0.4, Hex(0x9BD861));
  Hill(cr, 1100, 22, 1.6, 2.0, palette::kGreen);
  Random rnd(42);
  const Rgb petals[] = {palette::kPink, palette::kWhite, Hex(0xFF7A7A), palette::kPurple};
  for (int i = 0; i < 16; ++i) {
    const Point at = rnd.In(20, 700, 1150, 1260);
    SmallFlower(cr, at.x, at.y, rnd.Range(7, 12), petals[i % 4]);
  }
  for (int i = 0; i < 14; ++i) {
    const Point at = rnd.In(20, 700, 1130, 1270);
    GrassTuft(cr, at.x, at.y, 1.2, palette::kLeaf);
  }
}

void DrawLoading(Canvas& c) {
  cairo_t* cr = c.cr();
  Sunburst(cr, 360, 560, Hex(0xFFE58A), Hex(0xFF9A36), 24);
  BiscuitPattern(cr, 77, 0.16);
  cairo_save(cr);
  // 128 * 1.5 is half of the scaled 384-unit box, so Pemo is centred on (360, 560), the same point
  // the rays spread from. Move both together.
  cairo_translate(cr, 360 - 128 * 1.5, 560 - 128 * 1.5);
  cairo_scale(cr, 1.5, 1.5);
  cairo_push_group(cr);
  DrawPemo(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
  const Rgb line = OutlineFor(palette::kDeepOrange);
  // The corner radius of 50 is half the height, which makes the ends fully round. The plaque ends
  // at 900 and the hill's ridge stays below about 1124, leaving the band between them free for the
  // spinner.
  cairo_new_path(cr);
  RoundedRect(cr, 150, 800, 420, 100, 50);
  FillOutline(cr, palette::kDeepOrange, 8, line);
  Gloss(cr, 360, 822, 170, 9, 0.3);
  Text(cr, "Memuat...", 360, 850, {c.Fonts().Bold(), 58, palette::kWhite, line, 10, 370});
  Hill(cr, 1150, 18, 1.4, 1.0, palette::kGreen);
}

// The turtle game's field scrolls vertically without end, so the picture tiles top to
// bottom: the shading is one full cycle over the height, and every mark near an edge is
// drawn again one height away, so the bottom row runs on into the top row.
void DrawKuraKuraField(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, Hex(0x2AAEDC)}, {0.5, Hex(0x1E86C8)}, {1, Hex(0x2AAEDC)}});
  Random rnd(7);
  // `reach` must cover how far a mark extends from y, or it is cut at the seam. With reach 40, a
  // mark at y = 10 is drawn again at 1290, and one at 1270 again at -10. Random values are taken
  // before the call, because values drawn inside the lambda would differ between the two copies.
  // Nothing wraps sideways, as the field scrolls only vertically.
  auto wrapped = [&](double y, double reach, const std::function<void(double)>& draw) {
    draw(y);
    if (y < reach) draw(y + kH);
    if (y > kH - reach) draw(y - kH);
  };
  // Soft light bands drifting across the water: layers of faint strips, widest first.
  for (int i = 0; i < 6; ++i) {
    const double y = rnd.Range(0, kH);
    const double h = rnd.Range(40, 90);
    wrapped(y, h, [&](double at) {
      // The strips share one centre line, so white builds up towards the middle: one layer of
      // 0.018 at the rim and three, about 0.053 together, in the core. This softens the band
      // without a gradient.
      for (double f : {1.0, 0.66, 0.33}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, at - h * f / 2, kW, h * f);
        FillFlat(cr, palette::kWhite, 0.018);
      }
    });
  }
  for (int i = 0; i < 34; ++i) {
    const double x = rnd.Range(-20, 700);
    const double y = rnd.Range(0, kH);
    const double w = rnd.Range(45, 90);
    wrapped(y, 20, [&](double at) {
      cairo_new_path(cr);
      cairo_move_to(cr, x, at);
      // The first arc comes straight down at x + w / 2 and the second leaves it at a slant, which
      // gives the wave its two humps with a sharp dip between. They rise 7.5 above `at`, well
      // inside the reach of 20.
      cairo_curve_to(cr, x + w * 0.25, at - 10, x + w * 0.5, at - 10, x + w * 0.5, at);
      cairo_curve_to(cr, x + w * 0.75, at - 10, x + w, at - 10, x + w, at);
      Stroke(cr, palette::kWhite, 4, 0.35);
    });
  }
  for (int i = 0; i < 12; ++i) {
    const Point at = rnd.In(30, 690, 0, kH);
    const double size = rnd.Range(6, 11);
    wrapped(at.y, size + 2, [&](double y) { Sparkle(cr, at.x, y, size, 0.6); });
  }
  // Bubbles rising.
  for (int i = 0; i < 18; ++i) {
    const Point at = rnd.In(20, 700, 0, kH);
    const double r = rnd.Range(4, 12);
    wrapped(at.y, r + 3, [&](double y) {
      cairo_new_path(cr);
      Circle(cr, at.x, y, r);
      Stroke(cr, palette::kWhite, 2.5, 0.45);
      cairo_new_path(cr);
      Circle(cr, at.x - r * 0.35, y - r * 0.35, r * 0.25);
      FillFlat(cr, palette::kWhite, 0.5);
    });
  }
}

// The duck climbs through the sky and the field scrolls vertically without end, so the
// picture tiles top to bottom like the turtle's sea: one shading cycle over the height and
// clouds near an edge drawn again one height away.
void DrawBebekField(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, Hex(0x7CC8F8)}, {0.5, Hex(0xB4E2FF)}, {1, Hex(0x7CC8F8)}});
  // Clouds at every height; a cloud reaches about 110 px above and below its centre.
  const double clouds[][3] = {{140, 60, 0.8},  {470, 250, 0.6}, {120, 440, 0.7}, {590, 620, 0.8},
                              {260, 820, 0.55}, {620, 980, 0.5}, {330, 1200, 0.75}};
  for (const auto& cl : clouds) {
    // The cloud at 60 is repeated at 1340 and the one at 1200 at -80. The margin of 120 must stay
    // larger than a cloud's reach if one is added, moved or enlarged.
    Cloud(cr, cl[0], cl[1], cl[2], 0.92);
    if (cl[1] < 120) Cloud(cr, cl[0], cl[1] + kH, cl[2], 0.92);
    if (cl[1] > kH - 120) Cloud(cr, cl[0], cl[1] - kH, cl[2], 0.92);
  }
  Random rnd(9);
  for (int i = 0; i < 10; ++i) {
    const Point at = rnd.In(30, 690, 0, kH);
    // Position and size are taken once and reused for the copy across the seam, so both halves of
    // a cut sparkle match.
    const double size = rnd.Range(5, 9);
    Sparkle(cr, at.x, at.y, size, 0.5);
    if (at.y < size + 2) Sparkle(cr, at.x, at.y + kH, size, 0.5);
    if (at.y > kH - size - 2) Sparkle(cr, at.x, at.y - kH, size, 0.5);
  }
}

void DrawGajahField(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  FillFlat(cr, Hex(0x86CF5A));
  // Mown stripes, seen from above.
  for (int i = -4; i < 12; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, i * 120, 0);
    cairo_line_to(cr, i * 120 + 60, 0);
    cairo_line_to(cr, i * 120 + 60 + 400, kH);
    cairo_line_to(cr, i * 120 + 400, kH);
    cairo_close_path(cr);
    FillFlat(cr, palette::kWhite, 0.07);
  }
  // A winding sandy path across the field.
  cairo_new_path(cr);
  // The same curve is stroked twice, 86 wide in a dark sand and then 70 wide in a light one, which
  // leaves a rim of 8 on both sides. Change both copies together or the rim becomes uneven.
  cairo_move_to(cr, -20, 980);
  cairo_curve_to(cr, 200, 900, 300, 1120, 520, 1040);
  cairo_curve_to(cr, 640, 995, 700, 1060, 760, 1040);
  Stroke(cr, Hex(0xD9B274), 86);
  cairo_new_path(cr);
  cairo_move_to(cr, -20, 980);
  cairo_curve_to(cr, 200, 900, 300, 1120, 520, 1040);
  cairo_curve_to(cr, 640, 995, 700, 1060, 760, 1040);
  Stroke(cr, Hex(0xF0D49A), 70);
  Random rnd(13);
  for (int i = 0; i < 60; ++i) {
    const Point at = rnd.In(0, 720, 0, 1280);
    GrassTuft(cr, at.x, at.y, rnd.Range(0.7, 1.2), Hex(0x5DB344));
  }
  const Rgb petals[] = {palette::kWhite, palette::kPink, palette::kYellow, Hex(0xFF7A7A)};
  for (int i = 0; i < 22; ++i) {
    const Point at = rnd.In(20, 700, 20, 1260);
    SmallFlower(cr, at.x, at.y, rnd.Range(6, 10), petals[i % 4]);
  }
  for (int i = 0; i < 10; ++i) {
    cairo_new_path(cr);
    const Point at = rnd.In(20, 700, 20, 1260);
    // The radii are taken in separate statements because C++ does not fix the order in which
    // arguments are evaluated; two random calls inside one argument list could swap values between
    // compilers. Half a turn is enough for the angle, since an ellipse looks the same after 180
    // degrees.
    const double rx = rnd.Range(6, 12);
    const double ry = rnd.Range(4, 8);
    Ellipse(cr, at.x, at.y, rx, ry, rnd.Range(0, kPi));
    FillOutline(cr, Hex(0xC9C2B8), 3);
  }
  // Tree tops in the corners frame the field.
  for (auto [x, y, r] :
       {std::tuple{10.0, 40.0, 110.0}, {720.0, 200.0, 90.0}, {0.0, 640.0, 80.0}, {730.0, 1240.0, 120.0}}) {
    // The shadow uses the same blob settings as the crown, moved by (8, 14), so their outlines
    // match. Centres sit close to or past the picture's edge, so part of a crown is cut off: the
    // one at x = 0 shows only its right half.
    cairo_new_path(cr);
    Blob(cr, x + 8, y + 14, r, 7, 0.1, 0.3);
    FillFlat(cr, palette::kInk, 0.18);
    cairo_new_path(cr);
    Blob(cr, x, y, r, 7, 0.1, 0.3);
    FillOutline(cr, palette::kLeaf, 6);
    cairo_new_path(cr);
    Blob(cr, x - r * 0.2, y - r * 0.2, r * 0.55, 5, 0.12, 1.0);
    FillFlat(cr, palette::kGreen, 0.8);
  }
}

void DrawIkanField(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, Hex(0x57D3E8)}, {0.5, Hex(0x2496D6)}, {1, Hex(0x1B5FB0)}});
  // Light shafts from the surface.
  for (int i = 0; i < 5; ++i) {
    // A shaft widens from 60 at the surface to 110 at y = 1000. Its gradient reaches zero at that
    // same depth, so the lower edge is invisible; change the two together.
    const double x = 60 + i * 150;
    cairo_new_path(cr);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 60, 0);
    cairo_line_to(cr, x + 200, 1000);
    cairo_line_to(cr, x + 90, 1000);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 1000);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  Random rnd(17);
  for (int i = 0; i < 30; ++i) {
    const double x = rnd.Range(10, 710), y = rnd.Range(20, 1100), r = rnd.Range(4, 14);
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    SetColour(cr, palette::kWhite, 0.15);
    // The path is preserved so that the stroke below can outline the same circle.
    cairo_fill_preserve(cr);
    Stroke(cr, palette::kWhite, 2.5, 0.55);
    Gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.28, r * 0.28, 0.7);
  }
  // Seaweed swaying up from the sides.
  for (auto [x, h, colour] : {std::tuple{40.0, 420.0, palette::kLeaf}, {90.0, 300.0, palette::kGreen},
                              {640.0, 380.0, palette::kLeaf}, {690.0, 260.0, palette::kGreen}}) {
    // Twelve straight steps follow a sine that sways up to 18 to either side. For h = 420 a step
    // is 35 high and the tip ends at y = 860. The stem is traced again below with the same
    // formula, and the strokes of 26 and 18 leave an outline of 4 on both sides.
    cairo_new_path(cr);
    cairo_move_to(cr, x, kH);
    for (int k = 1; k <= 12; ++k) {
      const double y = kH - h * k / 12;
      cairo_line_to(cr, x + 18 * std::sin(k * 0.9), y);
    }
    Stroke(cr, OutlineFor(colour), 26);
    cairo_new_path(cr);
    cairo_move_to(cr, x, kH);
    for (int k = 1; k <= 12; ++k) {
      const double y = kH - h * k / 12;
      cairo_line_to(cr, x + 18 * std::sin(k * 0.9), y);
    }
    Stroke(cr, colour, 18);
  }
  // Sandy floor with corals and rocks.
  Hill(cr, 1180, 16, 1.2, 0.8, palette::kSand);
  // Only the first entry spells out its type; the plain braces after it take the type deduced from
  // that one, so whichever entry comes first must name it.
  for (auto [x, colour] : {std::pair{230.0, Hex(0xFF7FA3)}, {470.0, Hex(0xFF9F5A)}}) {
    // All five outlines go down before any of the fills. Finishing one branch at a time would draw
    // dark lines across its neighbours where they join at the base. The middle tip is at y = 1100
    // and the outermost ones are 56 to the side at 1132.
    for (int k = -2; k <= 2; ++k) {
      cairo_new_path(cr);
      cairo_move_to(cr, x, 1200);
      cairo_curve_to(cr, x + k * 10, 1160, x + k * 30, 1140, x + k * 28, 1100 + std::abs(k) * 16);
      Stroke(cr, OutlineFor(colour), 22);
    }
    for (int k = -2; k <= 2; ++k) {
      cairo_new_path(cr);
      cairo_move_to(cr, x, 1200);
      cairo_curve_to(cr, x + k * 10, 1160, x + k * 30, 1140, x + k * 28, 1100 + std::abs(k) * 16);
      Stroke(cr, colour, 14);
    }
  }
  for (auto [x, r] : {std::pair{360.0, 34.0}, {590.0, 26.0}, {130.0, 22.0}}) {
    cairo_new_path(cr);
    Blob(cr, x, 1210, r, 4, 0.1, 0.5);
    FillOutline(cr, Hex(0x9AA6B5), 4);
  }
}

void DrawKupuKupuField(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  VerticalGradient(cr, 0, kH, {{0, Hex(0x7CCBFF)}, {0.55, Hex(0xCDEEFF)}, {1, Hex(0xFFF3D6)}});
  Sun(cr, 120, 140, 60);
  Cloud(cr, 500, 130, 0.75);
  Cloud(cr, 250, 330, 0.5, 0.9);
  Hill(cr, 760, 40, 0.7, 1.2, Hex(0xB8E27A));
  Hill(cr, 880, 34, 1.1, 0.2, Hex(0x94D25E));
  Hill(cr, 1010, 28, 1.5, 2.6, palette::kGreen);
  Random rnd(31);
  const Rgb petals[] = {palette::kPink, palette::kWhite, Hex(0xFF7A7A), palette::kPurple, palette::kYellow};
  for (int i = 0; i < 26; ++i) {
    // y is taken first because the size depends on it: a flower at 800 gets radius 4 and one at
    // 1000 about 7.3, so those lower down look nearer.
    const double y = rnd.Range(800, 1000);
    SmallFlower(cr, rnd.Range(10, 710), y, 4 + (y - 800) / 60, petals[i % 5]);
  }
  // Tall flowers along the bottom.
  for (int i = 0; i < 7; ++i) {
    const double x = 50 + i * 104 + rnd.Range(-20, 20);
    const double top = rnd.Range(1090, 1160);
    cairo_new_path(cr);
    // The stem starts below the picture so its cut end stays out of sight. The bloom is drawn
    // last, over the tip.
    cairo_move_to(cr, x, kH + 10);
    cairo_curve_to(cr, x - 10, 1220, x + 10, 1180, x, top);
    Stroke(cr, palette::kLeaf, 8);
    cairo_new_path(cr);
    Ellipse(cr, x + 16, 1220, 16, 7, -0.5);
    FillOutline(cr, palette::kGreen, 3);
    SmallFlower(cr, x, top, 18, petals[(i + 2) % 5]);
  }
}

// What a phone's camera might see across a living room when it has no picture of its own:
// a warm wall with a window and a framed print, a wooden table top running away from the
// viewer in the lower part (where the characters stand), a potted plant, darker corners.
void DrawRasaRoom(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, 760);
  VerticalGradient(cr, 0, 760, {{0, Hex(0xF6E7CF)}, {1, Hex(0xE9CFA8)}});
  // Window with sky and a cloud, and its frame.
  cairo_new_path(cr);
  RoundedRect(cr, 80, 120, 300, 360, 12);
  FillOutline(cr, Hex(0x9FD8F5), 14, Hex(0xFFFFFF));
  Cloud(cr, 200, 230, 0.6, 0.9);
  cairo_new_path(cr);
  // The bars cross at the window's centre (230, 300) and come after the cloud, so the cloud
  // appears to be behind the frame.
  cairo_rectangle(cr, 223, 120, 14, 360);
  cairo_rectangle(cr, 80, 293, 300, 14);
  FillFlat(cr, Hex(0xFFFFFF));
  // A framed print of a biscuit.
  cairo_new_path(cr);
  cairo_rectangle(cr, 470, 170, 170, 210);
  FillOutline(cr, Hex(0xFFF8EC), 12, Hex(0x9A6438));
  cairo_save(cr);
  // (555, 275) is the centre of the print. The 256 box is scaled to 120, hence the offset of 60,
  // half of that.
  cairo_translate(cr, 555 - 60, 275 - 60);
  cairo_scale(cr, 120.0 / 256, 120.0 / 256);
  DrawAnimalBiscuit(cr, "bebek");
  cairo_restore(cr);
  // Skirting line where the wall meets the table's far edge.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 740, kW, 20);
  FillFlat(cr, Hex(0xC9A57A));
  // The table top, wider towards the viewer, with its grain.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 760, kW, kH - 760);
  VerticalGradient(cr, 760, kH, {{0, Hex(0xB9773F)}, {1, Hex(0x8E5522)}});
  // Lines spaced 46 apart at the far edge spread to 118 at the near one, which makes the flat
  // brown look like a surface running away. The outer ones leave the picture at the sides on their
  // way down.
  for (int i = -6; i <= 6; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, 360 + i * 46, 760);
    cairo_line_to(cr, 360 + i * 118, kH);
    Stroke(cr, Hex(0x7A4519), 2, 0.35);
  }
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 760, kW, 6);
  FillFlat(cr, Hex(0xD99A5B));
  // Potted plant on the far edge of the table.
  cairo_new_path(cr);
  cairo_move_to(cr, 565, 760);
  cairo_line_to(cr, 645, 760);
  cairo_line_to(cr, 630, 680);
  cairo_line_to(cr, 580, 680);
  cairo_close_path(cr);
  FillOutline(cr, Hex(0xE2683C), 4);
  for (int i = 0; i < 5; ++i) {
    cairo_new_path(cr);
    Ellipse(cr, 605 + (i - 2) * 22, 630 - (i % 2) * 30, 18, 46, (i - 2) * 0.35);
    FillOutline(cr, palette::kLeaf, 3);
  }
  // Darker corners, as a small lens shows them.
  cairo_pattern_t* v = cairo_pattern_create_radial(360, 640, 300, 360, 640, 900);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0.1, 0.05, 0, 0.45);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_set_source(cr, v);
  cairo_fill(cr);
  cairo_pattern_destroy(v);
}

}  // namespace

void AddBackgroundPictures(std::vector<PictureRecipe>& out) {
  // `true` marks the picture as opaque, so a draw function passed here must cover the whole 720 x
  // 1280 area, as these do with a full fill or, in the room, a wall and a table that meet at 760.
  // DesignSpace runs first so the same drawing also fits a smaller canvas, as when PaintPicture
  // scales it. Unlike SpriteRecipe, no shadow is added.
  auto add = [&out](std::string name, std::string description, void (*draw)(Canvas&)) {
    out.push_back({std::move(name), 720, 1280, std::move(description), true, [draw](Canvas& c) {
                     c.DesignSpace(kW, kH);
                     draw(c);
                   }});
  };
  add("bg_menu", "warm sunburst with faint animal biscuits, clouds and a flowery hill at the bottom", DrawMenu);
  add("bg_loading", "sunburst with Pemo in the middle and a \"Memuat...\" title below; the spinner goes under it",
      DrawLoading);
  add("bg_kurakura", "turtle game field: open sea with wave marks, sparkles and bubbles, seamless top to bottom",
      DrawKuraKuraField);
  add("bg_bebek", "duck game field: sky with clouds at every height, seamless top to bottom",
      DrawBebekField);
  add("bg_gajah", "elephant game field: meadow seen from above with flowers, a sandy path and tree tops",
      DrawGajahField);
  add("bg_ikan", "fish game field: underwater, light shafts, bubbles, seaweed, sand with corals and rocks",
      DrawIkanField);
  add("bg_kupukupu", "butterfly game field: sky and sun over rolling flower hills, tall flowers at the bottom",
      DrawKupuKupuField);
  add("bg_rasa", "the flavour game's backdrop without a camera: a living room with a window, a print and a "
      "wooden table in the lower part where the characters stand", DrawRasaRoom);
}

}  // namespace artgen
