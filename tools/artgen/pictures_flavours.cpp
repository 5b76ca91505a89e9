// Flavour badges: a biscuit ring around a coloured disc with the flavour's
// food, and a ribbon carrying its Indonesian name.

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// Builds a 256 by 256 badge recipe for each row of kFlavours and queues a greyed variant right
// behind it. The recipe's callback holds a reference to its row and later hands it to DrawBadge,
// which paints back to front: scalloped ring, glowing disc, the row's icon, ribbon tails, ribbon
// band, label and shadow. Icons draw on the same cairo context in badge coordinates, so an icon
// that moves, rotates or clips must restore the context before it returns. One base colour per row
// supplies the tints of the disc and the ribbon.
constexpr double kPi = std::numbers::pi;
constexpr double kLine = 4.5;

// The strings and the function are held as plain pointers, so a row must point at things that last
// as long as the program. The name becomes the recipe name ("asin" gives "flavour_asin"), the
// label is painted on the ribbon, and the food appears in the description only.
struct Flavour {
  const char* name;
  const char* label;
  const char* food;
  Rgb colour;
  // Runs after the disc and before the ribbon, so whatever an icon paints below y = 184 is covered
  // by the ribbon band.
  void (*icon)(cairo_t*);  // drawn around (128, 104), about 110 units across
};

void IconAsin(cairo_t* cr) {
  const Rgb glass = Hex(0xEAF7FF);
  const Rgb metal = Hex(0xC9D3DC);
  // Grains falling from the shaker.
  Random rnd(5);
  // Taking x and y in separate statements fixes the order of the random draws; inside one argument
  // list C++ would leave that order open.
  for (int i = 0; i < 9; ++i) {
    const double x = rnd.Range(150, 186);
    const double y = rnd.Range(52, 118);
    cairo_new_path(cr);
    RoundedRect(cr, x, y, 7, 7, 1.5);
    FillOutline(cr, palette::kWhite, 2, Hex(0x7FA7C4));
  }
  cairo_save(cr);
  cairo_translate(cr, 112, 112);
  cairo_rotate(cr, 0.35);
  cairo_new_path(cr);
  RoundedRect(cr, -30, -28, 60, 78, 16);
  FillOutline(cr, glass, kLine, Hex(0x4F7EA3));
  cairo_new_path(cr);
  // The salt keeps 6 units of glass visible at the sides and the bottom: the jar runs from -30 to
  // 30 and down to 50, the salt from -24 to 24 and down to 44.
  RoundedRect(cr, -24, 2, 48, 42, 12);
  FillShaded(cr, palette::kWhite, 0);
  cairo_new_path(cr);
  cairo_move_to(cr, -32, -26);
  cairo_curve_to(cr, -32, -60, 32, -60, 32, -26);
  cairo_close_path(cr);
  FillOutline(cr, metal, kLine, Hex(0x5D6B78));
  for (double hx : {-12.0, 0.0, 12.0}) {
    cairo_new_path(cr);
    // The outer holes sit lower than the middle one, at -40 + 12 * 0.25 = -37 against -40, which
    // follows the curve of the cap.
    Circle(cr, hx, -40 + std::abs(hx) * 0.25, 3);
    FillFlat(cr, Hex(0x5D6B78));
  }
  Gloss(cr, -16, -4, 6, 20, 0.7);
  cairo_restore(cr);
}

// Wrapper and bar share one frame centred on (128, 104), tilted to the left. The wrapper is
// painted before the bar, so the bar's bottom row lies over it.
void IconCokelat(cairo_t* cr) {
  const Rgb choc = Hex(0x7A4528);
  const Rgb line = OutlineFor(choc);
  cairo_save(cr);
  cairo_translate(cr, 128, 104);
  cairo_rotate(cr, -0.3);
  // Foil wrapper at the bottom.
  cairo_new_path(cr);
  RoundedRect(cr, -44, 8, 88, 56, 8);
  FillOutline(cr, Hex(0xE94B5B), kLine);
  cairo_new_path(cr);
  cairo_move_to(cr, -44, 12);
  // Torn edge of the foil: odd points rise 7 units, so i = 1 lands at (-33, 5). An even number of
  // steps brings the last point, (44, 12), back to the starting height.
  for (int i = 0; i <= 8; ++i) cairo_line_to(cr, -44 + i * 11, 12 + (i % 2 ? -7 : 0));
  cairo_line_to(cr, 44, 22);
  cairo_line_to(cr, -44, 22);
  cairo_close_path(cr);
  FillOutline(cr, Hex(0xE2E6EA), 3, Hex(0x8C96A0));
  // Bar: 2 x 3 raised squares, drawn as a group so the bite only cuts the bar.
  cairo_push_group(cr);
  // Squares of 38 by 34 on a pitch of 40 by 36 leave a groove of 2 units between neighbours.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) {
      const double x = -40 + c * 40;
      const double y = -58 + r * 36;
      cairo_new_path(cr);
      RoundedRect(cr, x, y, 38, 34, 6);
      FillOutline(cr, choc, kLine, line);
      cairo_new_path(cr);
      RoundedRect(cr, x + 7, y + 6, 24, 20, 4);
      FillShaded(cr, Lighter(choc, 0.12), 0.15);
      cairo_new_path(cr);
      Gloss(cr, x + 14, y + 10, 6, 3, 0.35);
    }
  }
  // CLEAR wipes colour and alpha alike, whatever the source is. Here it reaches just the pushed
  // group, so the coloured disc shows through the bite; drawn straight on the badge it would punch
  // a hole in it.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  // Three circles of radius 10, 12 units apart, at (36, -60), (24, -58) and (12, -56). They
  // overlap, so they remove one ragged strip from the top right corner.
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    Circle(cr, 36 - i * 12, -60 + i * 2, 10);
    cairo_fill(cr);
  }
  // Without the return to OVER the strokes along the bite would erase the bar instead of drawing
  // its edge.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_save(cr);
  RoundedRect(cr, -42, -60, 84, 112, 6);
  cairo_clip(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    // With y growing downwards, angles from 0 to pi trace the lower half of a circle, the side
    // that faces the remaining chocolate. The clip set above stops these arcs from running past
    // the bar.
    cairo_arc(cr, 36 - i * 12, -60 + i * 2, 10, 0.2, kPi - 0.2);
    Stroke(cr, line, kLine);
  }
  cairo_restore(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void IconJagung(cairo_t* cr) {
  const Rgb kernel = Hex(0xFFD23F);
  const Rgb husk = Hex(0x6CC24A);
  cairo_save(cr);
  cairo_translate(cr, 128, 104);
  cairo_rotate(cr, 0.45);
  cairo_new_path(cr);
  Ellipse(cr, 0, -6, 30, 60);
  FillOutline(cr, Hex(0xF6B92B), kLine);
  cairo_save(cr);
  Ellipse(cr, 0, -6, 28, 58);
  cairo_clip(cr);
  // Odd rows move by 5.5, half the column pitch of 11, so the kernels interlock. Subtracting 2.75
  // spreads that evenly: even rows sit 2.75 left of centre and odd rows 2.75 right. Kernels that
  // overrun the cob are cut by the clip, which lies 2 units inside its edge.
  for (int row = 0; row < 12; ++row) {
    for (int col = -2; col <= 2; ++col) {
      const double y = -62 + row * 10.5;
      const double x = col * 11 + (row % 2) * 5.5 - 2.75;
      cairo_new_path(cr);
      Ellipse(cr, x, y, 5, 4.6);
      FillShaded(cr, kernel, 0.35);
      // No new ellipse is added, so this stroke depends on FillShaded leaving the kernel's path in
      // place.
      Stroke(cr, Hex(0xE39A1E), 1.5);
    }
  }
  cairo_restore(cr);
  // Husk leaves wrapping the lower half.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 62);
    // Multiplying the x values by side mirrors one leaf about the cob's axis. Both leaves meet at
    // (0, 62), just below the cob's lower end at 54.
    cairo_curve_to(cr, side * 40, 50, side * 44, 10, side * 26, -20);
    cairo_curve_to(cr, side * 22, 10, side * 14, 40, 0, 62);
    cairo_close_path(cr);
    FillOutline(cr, husk, kLine);
  }
  cairo_restore(cr);
}

void IconKeju(cairo_t* cr) {
  const Rgb cheese = Hex(0xFFC83A);
  const Rgb line = OutlineFor(cheese);
  // Wedge: front face, top face and side, then holes.
  cairo_new_path(cr);
  cairo_move_to(cr, 60, 96);
  cairo_line_to(cr, 196, 76);
  cairo_line_to(cr, 196, 142);
  cairo_line_to(cr, 60, 152);
  cairo_close_path(cr);
  FillOutline(cr, cheese, kLine, line);
  cairo_new_path(cr);
  cairo_move_to(cr, 60, 96);
  // The top face shares the corners (60, 96) and (196, 76) with the front face; move them in both
  // outlines or the wedge opens along that edge.
  cairo_line_to(cr, 150, 54);
  cairo_line_to(cr, 196, 76);
  cairo_close_path(cr);
  FillOutline(cr, Lighter(cheese, 0.35), kLine, line);
  // A dark ellipse with a smaller, paler one shifted down and right leaves a dark crescent at the
  // upper left, which reads as depth. For radii 12 and 10 the inner one has radii 9 and 7 and is
  // shifted by 1.8 and 2.
  auto hole = [&](double x, double y, double rx, double ry) {
    cairo_new_path(cr);
    Ellipse(cr, x, y, rx, ry);
    FillFlat(cr, Hex(0xE59A1C));
    cairo_new_path(cr);
    Ellipse(cr, x + rx * 0.15, y + ry * 0.2, rx * 0.75, ry * 0.7);
    FillFlat(cr, Hex(0xF3B12E));
  };
  hole(92, 122, 12, 10);
  hole(134, 104, 9, 8);
  hole(168, 126, 11, 9);
  hole(124, 138, 6, 5);
  hole(150, 72, 10, 4);
}

void IconManis(cairo_t* cr) {
  const Rgb candy = Hex(0xFF6FA5);
  // The wrapper ends start 30 units from the centre, inside the candy's radius of 38, so the disc
  // painted next hides their inner points.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 128 + side * 30, 104);
    cairo_line_to(cr, 128 + side * 70, 76);
    cairo_curve_to(cr, 128 + side * 80, 94, 128 + side * 80, 114, 128 + side * 70, 132);
    cairo_close_path(cr);
    FillOutline(cr, Hex(0xFFB3CF), kLine);
  }
  cairo_new_path(cr);
  Circle(cr, 128, 104, 38);
  FillOutline(cr, candy, kLine);
  cairo_save(cr);
  Circle(cr, 128, 104, 36);
  cairo_clip(cr);
  for (int i = 0; i < 4; ++i) {
    cairo_new_path(cr);
    // Four arms a quarter turn apart. Along an arm the control points move outwards (30, 40, 60)
    // while the angle grows by 0.9 and then 1.2, which bends it; the part beyond radius 36 is
    // clipped off.
    const double a = i * kPi / 2;
    cairo_move_to(cr, 128, 104);
    cairo_curve_to(cr, 128 + 30 * std::cos(a), 104 + 30 * std::sin(a), 128 + 40 * std::cos(a + 0.9),
                   104 + 40 * std::sin(a + 0.9), 128 + 60 * std::cos(a + 1.2), 104 + 60 * std::sin(a + 1.2));
    Stroke(cr, palette::kWhite, 9, 0.9);
  }
  // The clip has to end here: the sparkle at (74, 60) is about 70 units from the centre and would
  // vanish.
  cairo_restore(cr);
  Gloss(cr, 114, 88, 12, 7, 0.6, -0.6);
  // Sugar sparkles.
  Sparkle(cr, 74, 60, 11);
  Sparkle(cr, 184, 148, 9);
}

void IconPizza(cairo_t* cr) {
  const Rgb cheese = Hex(0xFFD04A);
  const Rgb crust = Hex(0xE99A3C);
  cairo_new_path(cr);
  cairo_move_to(cr, 128, 168);
  cairo_line_to(cr, 72, 60);
  cairo_curve_to(cr, 108, 42, 148, 42, 184, 60);
  cairo_close_path(cr);
  FillOutline(cr, cheese, kLine);
  // Crust along the wide edge.
  cairo_new_path(cr);
  cairo_move_to(cr, 66, 60);
  cairo_curve_to(cr, 106, 36, 150, 36, 190, 60);
  cairo_curve_to(cr, 192, 72, 188, 76, 180, 74);
  cairo_curve_to(cr, 146, 56, 110, 56, 76, 74);
  cairo_curve_to(cr, 68, 76, 64, 70, 66, 60);
  cairo_close_path(cr);
  FillOutline(cr, crust, kLine);
  // Melted cheese drip.
  cairo_new_path(cr);
  cairo_move_to(cr, 104, 120);
  cairo_curve_to(cr, 104, 140, 116, 140, 116, 128);
  Stroke(cr, Hex(0xF2B632), 6);
  // Only the first entry names std::tuple; the braced entries after it take their type from it.
  for (auto [x, y, r] : {std::tuple{110.0, 84.0, 12.0}, {148.0, 82.0, 11.0}, {128.0, 118.0, 10.0}}) {
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    FillOutline(cr, Hex(0xE0433E), 3);
    Gloss(cr, x - r * 0.3, y - r * 0.35, r * 0.35, r * 0.22, 0.5);
  }
  for (auto [x, y] : {std::pair{130.0, 96.0}, {160.0, 100.0}, {114.0, 104.0}}) {
    cairo_new_path(cr);
    Ellipse(cr, x, y, 6, 3, 0.6);
    FillFlat(cr, palette::kLeaf);
  }
}

void IconSate(cairo_t* cr) {
  const Rgb meat = Hex(0xB8672F);
  // Peanut sauce in a little bowl, behind the skewers' tips.
  cairo_new_path(cr);
  // The sauce goes down before the bowl, whose sagging front rim then covers the lower edge of the
  // ellipse.
  Ellipse(cr, 172, 140, 30, 9);
  FillOutline(cr, Hex(0xC8843C), kLine);
  cairo_new_path(cr);
  cairo_move_to(cr, 140, 140);
  cairo_curve_to(cr, 142, 170, 202, 170, 204, 140);
  cairo_curve_to(cr, 190, 148, 154, 148, 140, 140);
  cairo_close_path(cr);
  FillOutline(cr, Hex(0x3E8ED0), kLine);
  Gloss(cr, 160, 152, 8, 3, 0.5);
  for (const Point at : {Point{102, 100}, Point{132, 122}}) {
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, -0.7);
    cairo_new_path(cr);
    // A line has no inside to fill, so the stick is stroked twice on the same path: 9 wide in
    // dark, then 5 wide in pale, which leaves a 2 unit rim on both sides.
    cairo_move_to(cr, -62, 0);
    cairo_line_to(cr, 70, 0);
    Stroke(cr, Hex(0x9C6B3C), 9);
    cairo_new_path(cr);
    cairo_move_to(cr, -62, 0);
    cairo_line_to(cr, 70, 0);
    Stroke(cr, Hex(0xE8C28A), 5);
    for (int i = 0; i < 3; ++i) {
      cairo_new_path(cr);
      RoundedRect(cr, -40 + i * 30, -14, 28, 28, 9);
      FillOutline(cr, meat, kLine);
      // Grill mark and a glaze shine.
      cairo_new_path(cr);
      cairo_move_to(cr, -34 + i * 30, -6);
      cairo_line_to(cr, -20 + i * 30, 8);
      Stroke(cr, Hex(0x6E3A1A), 3, 0.7);
      Gloss(cr, -30 + i * 30, -7, 6, 3, 0.45);
    }
    cairo_restore(cr);
  }
}

void IconStroberi(cairo_t* cr) {
  const Rgb berry = Hex(0xF23F5C);
  cairo_new_path(cr);
  cairo_move_to(cr, 128, 168);
  cairo_curve_to(cr, 90, 150, 66, 110, 74, 80);
  cairo_curve_to(cr, 82, 54, 112, 56, 128, 62);
  cairo_curve_to(cr, 144, 56, 174, 54, 182, 80);
  cairo_curve_to(cr, 190, 110, 166, 150, 128, 168);
  cairo_close_path(cr);
  FillOutline(cr, berry, kLine);
  for (int row = 0; row < 4; ++row) {
    for (int col = -2; col <= 2; ++col) {
      const double x = 128 + col * 19 + (row % 2) * 9.5 - 4.75;
      const double y = 84 + row * 19;
      // Thins the seeds towards the tip. The allowed distance from the centre line shrinks from 44
      // to 35, 26 and 17, so row 0 keeps all five seeds while row 3 keeps just the two at -14.25
      // and 4.75.
      if (std::abs(x - 128) > 44 - row * 9) continue;
      cairo_new_path(cr);
      Ellipse(cr, x, y, 2.6, 4);
      FillFlat(cr, Hex(0xFFE27A));
    }
  }
  Gloss(cr, 96, 90, 8, 14, 0.45, 0.4);
  for (int i = 0; i < 5; ++i) {
    // Leaf 2 points straight up and the others fan out in steps of 0.55 radians. The same angle
    // places a leaf on a flat arc and turns its long axis outwards; leaf 2 is centred on (128,
    // 54), where the stem starts.
    const double a = -kPi / 2 + (i - 2) * 0.55;
    cairo_new_path(cr);
    Ellipse(cr, 128 + 20 * std::cos(a), 60 + 12 * std::sin(a) + 6, 16, 7, a);
    FillOutline(cr, palette::kLeaf, 3.5);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 128, 54);
  cairo_curve_to(cr, 128, 40, 134, 34, 140, 30);
  Stroke(cr, Hex(0x2F7D36), 5);
}

void IconSusu(cairo_t* cr) {
  const Rgb glass = Hex(0xDDF1FF);
  const Rgb cap = Hex(0x3C9DEB);
  cairo_save(cr);
  cairo_translate(cr, 128, 106);
  cairo_rotate(cr, 0.15);
  cairo_new_path(cr);
  cairo_move_to(cr, -14, -52);
  cairo_line_to(cr, 14, -52);
  cairo_curve_to(cr, 14, -36, 34, -30, 34, -10);
  cairo_line_to(cr, 34, 52);
  cairo_curve_to(cr, 34, 62, 26, 66, 18, 66);
  cairo_line_to(cr, -18, 66);
  cairo_curve_to(cr, -26, 66, -34, 62, -34, 52);
  cairo_line_to(cr, -34, -10);
  cairo_curve_to(cr, -34, -30, -14, -36, -14, -52);
  cairo_close_path(cr);
  FillOutline(cr, glass, kLine, Hex(0x4F7EA3));
  // Milk inside, with a little wave on top.
  cairo_new_path(cr);
  // The milk outline repeats the bottle's lower half 5 units further in, so a change to the
  // bottle's walls has to be made here too.
  cairo_move_to(cr, -29, -6);
  cairo_curve_to(cr, -12, -14, 8, 2, 29, -8);
  cairo_line_to(cr, 29, 52);
  cairo_curve_to(cr, 29, 58, 24, 61, 18, 61);
  cairo_line_to(cr, -18, 61);
  cairo_curve_to(cr, -24, 61, -29, 58, -29, 52);
  cairo_close_path(cr);
  FillShaded(cr, palette::kWhite, 0);
  cairo_new_path(cr);
  RoundedRect(cr, -24, 12, 48, 30, 8);
  FillOutline(cr, Hex(0x8CCBFF), 3, Hex(0x3A78B8));
  cairo_new_path(cr);
  Heart(cr, 0, 27, 18);
  FillFlat(cr, palette::kWhite);
  cairo_new_path(cr);
  RoundedRect(cr, -18, -66, 36, 18, 6);
  FillOutline(cr, cap, kLine);
  Gloss(cr, -22, -2, 4, 16, 0.7);
  cairo_restore(cr);
  // Splash drops.
  for (auto [x, y, r] : {std::tuple{74.0, 70.0, 7.0}, {186.0, 58.0, 6.0}, {180.0, 150.0, 5.0}}) {
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    FillOutline(cr, palette::kWhite, 3, Hex(0x7FA7C4));
  }
}

// Recipes keep references into this table, so it must have static lifetime. Its order is the order
// in which the badges are queued.
const Flavour kFlavours[] = {
    {"asin", "Asin", "a salt shaker sprinkling salt", Hex(0x7CCBF2), IconAsin},
    {"cokelat", "Cokelat", "a bitten chocolate bar", Hex(0xB57A52), IconCokelat},
    {"jagungmanis", "Jagung Manis", "a sweet-corn cob", Hex(0xA5DB5C), IconJagung},
    {"keju", "Keju", "a cheese wedge", Hex(0xFFB02E), IconKeju},
    {"manis", "Manis", "a wrapped swirl candy", Hex(0xFF9DC4), IconManis},
    {"pizza", "Pizza", "a pizza slice", Hex(0xF26A4B), IconPizza},
    {"sateayam", "Sate Ayam", "two chicken satay skewers with peanut sauce", Hex(0xE98B3A), IconSate},
    {"stroberi", "Stroberi", "a strawberry", Hex(0xFF7A93), IconStroberi},
    {"susu", "Susu", "a bottle of milk", Hex(0x8FC8F5), IconSusu},
};

void DrawBadge(Canvas& c, const Flavour& f) {
  c.DesignSpace(256, 256);
  cairo_t* cr = c.cr();
  // Biscuit ring.
  cairo_new_path(cr);
  Scalloped(cr, 128, 112, 104, 18, 6);
  FillOutline(cr, palette::kBiscuit, kLine);
  for (int i = 0; i < 18; ++i) {
    // Dots stand 20 degrees apart and start half a step in, at 10 degrees. Radius 92 puts them on
    // the bare biscuit between the disc, which ends at 82, and the scalloped edge.
    const double a = i * kPi / 9 + kPi / 18;
    cairo_new_path(cr);
    Circle(cr, 128 + 92 * std::cos(a), 112 + 92 * std::sin(a), 3.2);
    FillFlat(cr, palette::kBiscuitDark);
  }
  // Flavour disc with a soft radial glow.
  cairo_new_path(cr);
  Circle(cr, 128, 112, 82);
  // The inner circle sits up and left of the disc's centre, which moves the glow that way. The
  // outer circle, 86, is larger than the disc, so the gradient spans it fully.
  cairo_pattern_t* g = cairo_pattern_create_radial(112, 88, 10, 128, 112, 86);
  const Rgb inner = Lighter(f.colour, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 0, inner.r, inner.g, inner.b);
  cairo_pattern_add_color_stop_rgb(g, 1, f.colour.r, f.colour.g, f.colour.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source, so ours can be dropped here. The path was
  // preserved by the fill and serves the rim stroke next.
  cairo_pattern_destroy(g);
  Stroke(cr, OutlineFor(palette::kBiscuit), 3.5, 0.8);
  f.icon(cr);
  // Ribbon: folded tails behind a centre band.
  const Rgb band = Darker(f.colour, 0.12);
  const Rgb line = OutlineFor(band);
  // The tails hang from 196 to 236 while the band ends at 230, so 6 units show below it. Their
  // inner edges, at x = 36 and 220, end up hidden under the band.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    const double x = side < 0 ? 10.0 : 246.0;
    cairo_move_to(cr, 128 + side * 92, 196);
    cairo_line_to(cr, x, 196);
    cairo_line_to(cr, x - side * 14, 216);
    cairo_line_to(cr, x, 236);
    cairo_line_to(cr, 128 + side * 92, 236);
    cairo_close_path(cr);
    FillOutline(cr, Darker(band, 0.15), kLine, line);
  }
  cairo_new_path(cr);
  RoundedRect(cr, 26, 184, 204, 46, 12);
  FillOutline(cr, band, kLine, line);
  Gloss(cr, 128, 194, 86, 5, 0.3);
  // The label is centred on y = 207, the middle of the band (184 + 46 / 2).
  Text(cr, f.label, 128, 207, {c.Fonts().Bold(), 30, palette::kWhite, line, 6, 186});
  StandardShadow(c);
}

}  // namespace

void AddFlavourPictures(std::vector<PictureRecipe>& out) {
  for (const Flavour& f : kFlavours) {
    // Capturing f by reference is sound because it refers to an element of the static table, not
    // to a copy local to the loop.
    PictureRecipe recipe{std::string("flavour_") + f.name, 256, 256,
                     std::string("\"") + f.label + "\" flavour badge: " + f.food + " on a biscuit ring", false,
                     [&f](Canvas& c) { DrawBadge(c, f); }};
    // The recipe is copied rather than moved, because the greyed variant is still built from it
    // below.
    out.push_back(recipe);
    out.push_back(
        GreyedVariant(recipe, std::string("greyed \"") + f.label + "\" badge, for an album cell not yet collected"));
  }
}

}  // namespace artgen
