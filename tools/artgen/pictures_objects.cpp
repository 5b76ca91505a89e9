// Biscuits, coins and the objects of the minigame fields.

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <tuple>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// Draws the animal biscuits, the coins, the biscuit pack and the objects of the minigames, and
// queues their recipes. An animal is described once as a run of overlapping pieces, and
// DrawAnimalBiscuit replays that run with different callbacks to get the outline, a mask and the
// raised plate before it adds lines, holes and an eye. The other objects are painted directly,
// back to front, with a clip where a pattern must stay inside a body and the edge stroked again
// afterwards. AddObjectPictures ties each drawing function to a name and size; the biscuit,
// balloon and bee painters have external linkage so that other code can use them too.
constexpr double kPi = std::numbers::pi;

// A silhouette made of pieces; `each` is run after every piece's path, so
// one description serves for stroking, filling and masking.
using Silhouette = void (*)(cairo_t*, const std::function<void()>& each);

// The callback has to use up the path it is given. Later pieces are added without starting a new
// path, so one that leaves the path behind would join the pieces together. The pieces also have to
// overlap, since their union is what counts as the silhouette; this holds for all five shapes.
void BebekShape(cairo_t* cr, const std::function<void()>& each) {
  cairo_new_path(cr);
  cairo_move_to(cr, 66, 150);
  cairo_curve_to(cr, 40, 140, 26, 112, 32, 96);
  cairo_curve_to(cr, 52, 106, 74, 116, 92, 126);
  cairo_close_path(cr);
  each();
  Ellipse(cr, 118, 164, 86, 58);
  each();
  Circle(cr, 164, 90, 52);
  each();
  Ellipse(cr, 218, 100, 28, 14, -0.05);
  each();
}

void GajahShape(cairo_t* cr, const std::function<void()>& each) {
  // The legs start at y = 156 and the body reaches down to 196, so the two merge into one
  // silhouette without a gap.
  for (double x : {50.0, 86.0, 128.0, 162.0}) {
    RoundedRect(cr, x, 156, 32, 66, 14);
    each();
  }
  Ellipse(cr, 112, 140, 82, 56);
  each();
  cairo_new_path(cr);
  cairo_move_to(cr, 34, 128);
  cairo_curve_to(cr, 18, 134, 14, 150, 18, 160);
  cairo_curve_to(cr, 24, 150, 30, 146, 40, 144);
  cairo_close_path(cr);
  each();
  Circle(cr, 184, 104, 46);
  each();
  // Trunk: a tapering curve down and forward, rolled up at the tip.
  cairo_new_path(cr);
  cairo_move_to(cr, 206, 92);
  cairo_curve_to(cr, 236, 110, 244, 150, 232, 184);
  cairo_curve_to(cr, 226, 200, 206, 198, 208, 184);
  cairo_curve_to(cr, 220, 184, 222, 150, 204, 132);
  cairo_close_path(cr);
  each();
}

void IkanShape(cairo_t* cr, const std::function<void()>& each) {
  cairo_new_path(cr);
  // The tail narrows to a point at x = 70, inside the body, whose outline begins at 54. The
  // overlap keeps the fish in one piece.
  cairo_move_to(cr, 70, 128);
  cairo_curve_to(cr, 48, 96, 22, 74, 12, 82);
  cairo_curve_to(cr, 6, 110, 20, 124, 26, 128);
  cairo_curve_to(cr, 20, 132, 6, 146, 12, 174);
  cairo_curve_to(cr, 22, 182, 48, 160, 70, 128);
  cairo_close_path(cr);
  each();
  cairo_new_path(cr);
  cairo_move_to(cr, 94, 84);
  cairo_curve_to(cr, 104, 46, 146, 38, 172, 70);
  cairo_line_to(cr, 120, 90);
  cairo_close_path(cr);
  each();
  SmoothClosed(cr, {{54, 128}, {86, 84}, {140, 68}, {194, 84}, {230, 124}, {208, 166}, {150, 188}, {92, 174}});
  each();
}

void KupuKupuShape(cairo_t* cr, const std::function<void()>& each) {
  // Both the x offsets and the rotation angles carry the sign of side, so the wings are true
  // mirror images about x = 128, the middle of the body.
  for (int side : {-1, 1}) {
    Ellipse(cr, 128 + side * 50, 172, 46, 40, side * -0.5);
    each();
    Ellipse(cr, 128 + side * 58, 96, 58, 52, side * 0.35);
    each();
    Circle(cr, 128 + side * 36, 26, 10);
    each();
  }
  RoundedRect(cr, 104, 52, 48, 166, 24);
  each();
}

void KuraKuraShape(cairo_t* cr, const std::function<void()>& each) {
  for (double x : {70.0, 166.0}) {
    Ellipse(cr, x, 186, 24, 28);
    each();
  }
  Circle(cr, 208, 116, 36);
  each();
  cairo_new_path(cr);
  cairo_move_to(cr, 40, 150);
  cairo_curve_to(cr, 20, 154, 12, 168, 10, 178);
  cairo_curve_to(cr, 26, 178, 40, 172, 54, 164);
  cairo_close_path(cr);
  each();
  cairo_new_path(cr);
  cairo_move_to(cr, 26, 168);
  cairo_curve_to(cr, 26, 84, 74, 50, 118, 50);
  cairo_curve_to(cr, 162, 50, 210, 84, 210, 168);
  cairo_close_path(cr);
  each();
}

// Paints `draw` only where the silhouette is.
void InsideSilhouette(cairo_t* cr, Silhouette shape, const std::function<void()>& draw) {
  // Works in two groups: the first turns the silhouette into a mask, the second collects what draw
  // paints, and cairo_mask lets the second through where the first is opaque. The white is
  // arbitrary because only alpha matters in a mask. Overlapping pieces are harmless, as opaque
  // over opaque stays opaque.
  cairo_push_group(cr);
  SetColour(cr, palette::kWhite);
  shape(cr, [cr] { cairo_fill(cr); });
  cairo_pattern_t* mask = cairo_pop_group(cr);
  cairo_push_group(cr);
  draw();
  cairo_pop_group_to_source(cr);
  cairo_mask(cr, mask);
  // Popping the first group handed this pattern over to the function, so it has to be released
  // here. The second group went straight to the source and needs no release.
  cairo_pattern_destroy(mask);
}

// Leaves the gradient as the current source for the caller to paint or fill with. Cairo ties a
// source to the transform in force when it is set, so y0 and y1 are read in the caller's current,
// possibly scaled, coordinates.
void SetBiscuitGradient(cairo_t* cr, Rgb base, double y0, double y1) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  const Rgb top = Lighter(base, 0.2);
  const Rgb bottom = Darker(base, 0.08);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_pattern_destroy(g);
}

// Everything a biscuit needs beyond the shared colours, in coordinates of a 256 unit box. The
// initialisers in DetailsFor are positional, so the field order here must match them.
struct BiscuitDetails {
  Silhouette shape;
  Point centre;               // the raised plate shrinks towards here
  std::vector<Point> holes;   // docking holes
  Point eye;
  // A stroke has two points for a straight line or three for a bend. Fewer than two would be read
  // out of bounds when drawn.
  std::vector<std::vector<Point>> lines;  // embossed strokes
};

// A new animal needs a branch here and, to get a picture of its own, a row in the list in
// AddObjectPictures.
BiscuitDetails DetailsFor(const std::string& animal) {
  if (animal == "bebek") {
    return {BebekShape, {132, 140}, {{90, 160}, {120, 178}, {150, 164}, {96, 190}, {140, 198}},
            {176, 82}, {{{74, 150}, {100, 136}, {128, 150}}, {{196, 100}, {232, 100}}}};
  }
  if (animal == "gajah") {
    return {GajahShape, {130, 140}, {{76, 132}, {106, 116}, {118, 150}, {80, 164}, {144, 126}},
            {196, 94}, {{{160, 84}, {150, 112}, {166, 134}}, {{66, 214}, {66, 200}}, {{178, 214}, {178, 200}}}};
  }
  if (animal == "ikan") {
    return {IkanShape, {130, 128}, {{104, 118}, {128, 140}, {150, 116}, {110, 150}, {96, 100}},
            {186, 112}, {{{166, 90}, {160, 128}, {166, 160}}, {{204, 142}, {214, 136}}}};
  }
  if (animal == "kupukupu") {
    return {KupuKupuShape, {128, 128}, {{74, 92}, {182, 92}, {84, 176}, {172, 176}, {60, 120}, {196, 120}},
            {128, 88}, {{{128, 110}, {128, 200}}}};
  }
  if (animal == "kurakura") {
    return {KuraKuraShape, {118, 120}, {{86, 100}, {118, 84}, {150, 100}, {100, 134}, {136, 134}},
            {216, 108}, {{{40, 150}, {196, 150}}, {{118, 56}, {118, 148}}}};
  }
  throw std::invalid_argument("no biscuit for " + animal);
}

// Drawings that leave design at 0 use coordinates that match their picture size, as the coin does
// with its centre at 64 in a width of 128. The biscuits pass 256 because their outlines live in a
// 256 box although the picture is 192 wide.
void Picture(std::vector<PictureRecipe>& out, std::string name, int w, int h, std::string description,
             std::function<void(cairo_t*)> draw, double design = 0) {
  out.push_back(SpriteRecipe(std::move(name), w, h, std::move(description), std::move(draw), design));
}

// ------------------------------------------------------------- coins

void CoinBase(cairo_t* cr, Rgb rim) {
  // Shared by both coins: a rim disc of radius 56 in the given colour under a golden face of
  // radius 45. The 11 units left between them hold the milled edge.
  cairo_new_path(cr);
  Circle(cr, 64, 64, 56);
  FillOutline(cr, rim, 4.5);
  cairo_new_path(cr);
  Circle(cr, 64, 64, 45);
  cairo_pattern_t* g = cairo_pattern_create_radial(52, 48, 4, 64, 64, 48);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.72, 0.12);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Stroke(cr, Hex(0xC98A12), 3);
  // Milled edge.
  for (int i = 0; i < 32; ++i) {
    // 32 short ticks, 11.25 degrees apart, running from radius 49.5 to 53, so they touch neither
    // the face nor the outer outline.
    const double a = i * kPi / 16;
    cairo_new_path(cr);
    cairo_move_to(cr, 64 + 49.5 * std::cos(a), 64 + 49.5 * std::sin(a));
    cairo_line_to(cr, 64 + 53 * std::cos(a), 64 + 53 * std::sin(a));
    Stroke(cr, Hex(0xD99A1A), 2, 0.8);
  }
}

void CoinShine(cairo_t* cr) {
  cairo_save(cr);
  // The clip ends the diagonal band of light at the face, leaving the rim matt. The sparkle comes
  // after the restore because its centre is about 47 units out, past the clip radius of 45.
  Circle(cr, 64, 64, 45);
  cairo_clip(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 20, 70);
  cairo_line_to(cr, 70, 20);
  cairo_line_to(cr, 86, 20);
  cairo_line_to(cr, 20, 86);
  cairo_close_path(cr);
  FillFlat(cr, palette::kWhite, 0.28);
  cairo_restore(cr);
  Sparkle(cr, 96, 30, 12);
}

void DrawCoin(cairo_t* cr) {
  CoinBase(cr, palette::kGold);
  // Embossed biscuit mark: a scalloped round biscuit in deeper gold.
  cairo_new_path(cr);
  // The embossed mark is painted between CoinBase and CoinShine, so the light falls across it as
  // well as across the metal.
  Scalloped(cr, 64, 64, 27, 12, 3);
  FillOutline(cr, Hex(0xF2A81C), 3, Hex(0xB97A0E));
  cairo_new_path(cr);
  Circle(cr, 64, 64, 19);
  Stroke(cr, Hex(0xFFE38A), 2.5);
  for (int i = 0; i < 6; ++i) {
    // Six dots 60 degrees apart at radius 11; the seventh, in the middle, is drawn after the loop.
    const double a = i * kPi / 3;
    cairo_new_path(cr);
    Circle(cr, 64 + 11 * std::cos(a), 64 + 11 * std::sin(a), 2.4);
    FillFlat(cr, Hex(0xB97A0E));
  }
  cairo_new_path(cr);
  Circle(cr, 64, 64, 2.4);
  FillFlat(cr, Hex(0xB97A0E));
  CoinShine(cr);
}

void DrawCoinPemo(cairo_t* cr) {
  // A ring of small stars marks the special coin.
  for (int i = 0; i < 10; ++i) {
    const double a = i * kPi / 5;
    cairo_new_path(cr);
    // The stars are centred at radius 60 and painted before the coin. Their tips reach in to 55,
    // just under the rim disc of 56, so they seem to peep out from behind it.
    Star(cr, 64 + 60 * std::cos(a), 64 + 60 * std::sin(a), 5, 2.2, 5, a);
    FillFlat(cr, palette::kWhite, 0.9);
  }
  CoinBase(cr, palette::kDeepOrange);
  cairo_new_path(cr);
  Scalloped(cr, 64, 64, 34, 14, 2.5);
  FillOutline(cr, palette::kBiscuit, 3);
  cairo_new_path(cr);
  Circle(cr, 64, 64, 27);
  FillShaded(cr, palette::kBiscuitLight, 0.2);
  cairo_new_path(cr);
  DrawPemoFace(cr, 64, 66, 26);
  CoinShine(cr);
}

// --------------------------------------------------------- field objects

void DrawObstacle(cairo_t* cr) {
  const Rgb body = Hex(0x7E57C2);
  cairo_new_path(cr);
  Star(cr, 64, 66, 60, 40, 14, 0.1);
  FillOutline(cr, Hex(0x4E3480), 4);
  cairo_new_path(cr);
  // The second layer is turned by pi / 14, half the angle between two of the 14 spikes, so its
  // shorter spikes fill the gaps of the layer behind.
  Star(cr, 64, 66, 50, 36, 14, 0.1 + kPi / 14);
  FillShaded(cr, Hex(0x5E3F99), 0.2);
  cairo_new_path(cr);
  Circle(cr, 64, 68, 38);
  FillOutline(cr, body, 4);
  for (auto [x, y] : {std::pair{44.0, 90.0}, {84.0, 92.0}, {64.0, 98.0}}) {
    cairo_new_path(cr);
    Circle(cr, x, y, 3);
    FillFlat(cr, Hex(0xB497E6));
  }
  Gloss(cr, 50, 46, 14, 7, 0.4, -0.5);
  // Grumpy face: eyes under slanted brows, small frown.
  Eye(cr, 50, 66, 7);
  Eye(cr, 78, 66, 7);
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // The inner ends of the brows are 6 units lower than the outer ones, which makes the face
    // cross. Swapping 50 and 56 would make it look worried instead.
    cairo_move_to(cr, 64 + side * 24, 50);
    cairo_line_to(cr, 64 + side * 7, 56);
    Stroke(cr, palette::kInk, 4);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, 54, 86);
  cairo_curve_to(cr, 58, 80, 70, 80, 74, 86);
  Stroke(cr, palette::kInk, 3.5);
}

void DrawFlower(cairo_t* cr) {
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    cairo_new_path(cr);
    // Petals reach from 10 to 54 units out and are turned to point away from the centre. The
    // yellow disc of radius 26 then covers the crowded inner ends.
    Ellipse(cr, 64 + 32 * std::cos(a), 64 + 32 * std::sin(a), 22, 14, a);
    FillOutline(cr, palette::kWhite, 4, Hex(0xC78BA6));
  }
  cairo_new_path(cr);
  Circle(cr, 64, 64, 26);
  FillOutline(cr, palette::kYellow, 4);
  Eye(cr, 55, 60, 4.5);
  Eye(cr, 73, 60, 4.5);
  Blush(cr, 48, 71, 5, 3);
  Blush(cr, 80, 71, 5, 3);
  Smile(cr, 64, 72, 7, 5, 3);
}

void DrawPaddle(cairo_t* cr) {
  cairo_new_path(cr);
  RoundedRect(cr, 10, 12, 236, 38, 19);
  FillOutline(cr, palette::kDeepOrange, 4.5);
  // The teal bands and the cream stripe are plain rectangles larger than the board, and the clip
  // gives them its rounded shape. They also cover the inner half of the first outline, which is
  // why the edge is stroked a second time after the restore.
  cairo_save(cr);
  RoundedRect(cr, 10, 12, 236, 38, 19);
  cairo_clip(cr);
  for (double x : {30.0, 206.0}) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, 0, 20, 64);
    FillFlat(cr, palette::kTeal);
  }
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 27, 256, 8);
  FillFlat(cr, palette::kCream, 0.95);
  cairo_restore(cr);
  cairo_new_path(cr);
  RoundedRect(cr, 10, 12, 236, 38, 19);
  Stroke(cr, OutlineFor(palette::kDeepOrange), 4.5);
  Gloss(cr, 128, 19, 100, 3.5, 0.5);
}

void DrawBall(cairo_t* cr) {
  const Rgb shell = Hex(0x4FAF4A);
  cairo_new_path(cr);
  Circle(cr, 48, 48, 40);
  FillShaded(cr, shell, 0.2);
  cairo_save(cr);
  // Clips to the circle left behind by FillShaded and uses it up, so nothing that clears the path
  // may come between the two.
  cairo_clip(cr);
  auto plate = [&](double cx, double cy, double r) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
      const double a = i * kPi / 3;
      // After cairo_new_path there is no current point, and cairo then treats the first line_to as
      // a move_to, so the hexagon needs no separate start.
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x9BDB5E), 0.25);
    Stroke(cr, OutlineFor(shell), 3);
  };
  plate(48, 48, 16);
  for (int i = 0; i < 6; ++i) {
    // The outer plates are turned by 30 degrees against the corners of the middle one, so they
    // face its flat sides. They reach out to 44 units while the shell ends at 40, and the clip
    // cuts off the rest.
    const double a = kPi / 6 + i * kPi / 3;
    plate(48 + 30 * std::cos(a), 48 + 30 * std::sin(a), 14);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  Circle(cr, 48, 48, 40);
  Stroke(cr, OutlineFor(shell), 4);
  Gloss(cr, 34, 30, 14, 8, 0.5, -0.6);
}

// The height is fixed and x and w choose the span, which lets one routine draw the whole ledge and
// the two halves of the broken one.
void PlatformBody(cairo_t* cr, double x, double w, Rgb soil, Rgb grass) {
  cairo_new_path(cr);
  RoundedRect(cr, x, 20, w, 34, 14);
  FillOutline(cr, soil, 4);
  for (double px = x + 18; px < x + w - 12; px += 34) {
    cairo_new_path(cr);
    Ellipse(cr, px, 42, 5, 3);
    FillFlat(cr, Darker(soil, 0.15));
  }
  // Grass cap with drips over the edge.
  cairo_new_path(cr);
  cairo_move_to(cr, x + 4, 26);
  cairo_curve_to(cr, x + 4, 14, x + 8, 10, x + 18, 10);
  cairo_line_to(cr, x + w - 18, 10);
  cairo_curve_to(cr, x + w - 8, 10, x + w - 4, 14, x + w - 4, 26);
  for (double px = x + w - 4; px > x + 4; px -= 20) {
    // Drips run from right to left, 20 units wide, and the last takes what is left so that it ends
    // exactly at x + 4. For x = 8 and w = 240 there are 232 units: eleven full drips and one of
    // 12. A full last drip would overshoot the left edge by 8.
    const double step = std::min(20.0, px - (x + 4));
    cairo_curve_to(cr, px - step * 0.2, 36, px - step * 0.8, 36, px - step, 26);
  }
  cairo_close_path(cr);
  FillOutline(cr, grass, 4);
  Gloss(cr, x + w / 2, 15, w * 0.38, 2.5, 0.45);
}

void DrawPlatform(cairo_t* cr) { PlatformBody(cr, 8, 240, Hex(0xC88A4A), palette::kGreen); }

void DrawPlatformBroken(cairo_t* cr) {
  const Rgb soil = Hex(0xB99272);
  const Rgb grass = Hex(0xB9C86A);
  cairo_save(cr);
  // The halves turn in opposite directions, so both sink towards the break.
  cairo_translate(cr, 0, 2);
  cairo_rotate(cr, 0.05);
  PlatformBody(cr, 6, 112, soil, grass);
  cairo_restore(cr);
  cairo_save(cr);
  // Rotation is about a point near the picture's left edge, not about the piece. The right half
  // therefore rises as it turns, by about 7.7 at its inner end, and the shift of 6 down takes most
  // of that back.
  cairo_translate(cr, 8, 6);
  cairo_rotate(cr, -0.06);
  PlatformBody(cr, 128, 112, soil, grass);
  cairo_restore(cr);
  // Cracks and crumbs.
  for (auto [x, dir] : {std::pair{60.0, 1.0}, {190.0, -1.0}}) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, 24);
    cairo_line_to(cr, x + 6 * dir, 34);
    cairo_line_to(cr, x - 2 * dir, 42);
    cairo_line_to(cr, x + 4 * dir, 52);
    Stroke(cr, OutlineFor(soil), 3);
  }
  for (auto [x, y, r] : {std::tuple{122.0, 58.0, 4.0}, {132.0, 61.0, 3.0}, {116.0, 62.0, 2.5}}) {
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    FillOutline(cr, soil, 1.5);
  }
}

// Fixes the colour so that the drawing fits a callback that takes nothing but the context.
void DrawBalloon(cairo_t* cr) { DrawBalloonOf(cr, Hex(0xFF5A6E)); }

void DrawBee(cairo_t* cr) { DrawBeeShape(cr); }

}  // namespace

void DrawBalloonOf(cairo_t* cr, Rgb colour) {
  // String, knot and balloon go down in that order, because each hides the start of the one
  // before: the string begins at 136 inside the knot, and the knot's top at 128 lies under the
  // balloon, which ends at 134.
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 136);
  cairo_curve_to(cr, 54, 150, 76, 160, 62, 174);
  cairo_curve_to(cr, 52, 182, 66, 186, 64, 190);
  Stroke(cr, Hex(0x8A6A5A), 2.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 128);
  cairo_line_to(cr, 74, 142);
  cairo_line_to(cr, 54, 142);
  cairo_close_path(cr);
  FillOutline(cr, Darker(colour, 0.1), 3.5);
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 134);
  cairo_curve_to(cr, 30, 126, 14, 96, 16, 68);
  cairo_curve_to(cr, 18, 34, 40, 14, 64, 14);
  cairo_curve_to(cr, 88, 14, 110, 34, 112, 68);
  cairo_curve_to(cr, 114, 96, 98, 126, 64, 134);
  cairo_close_path(cr);
  FillOutline(cr, colour, 4.5);
  Gloss(cr, 42, 48, 10, 18, 0.55, 0.4);
  Gloss(cr, 50, 80, 4, 4, 0.45);
}

void DrawBeeShape(cairo_t* cr) {
  const Rgb body = Hex(0xFFD23F);
  const Rgb stripe = Hex(0x4A2E1C);
  // Wings behind, pale and see-through.
  for (auto [x, y, a] : {std::tuple{54.0, 30.0, -0.5}, {76.0, 28.0, 0.3}}) {
    cairo_new_path(cr);
    Ellipse(cr, x, y, 18, 26, a);
    // The wings are partly transparent, so the colour is set by hand with its alpha. Preserving
    // the path lets the outline follow the same ellipse.
    SetColour(cr, Hex(0xDDF3FF), 0.85);
    cairo_fill_preserve(cr);
    Stroke(cr, Hex(0x6AA7D8), 3.5);
  }
  // Stinger.
  cairo_new_path(cr);
  // The stinger's base at x = 104 lies within the body, which reaches 108, so the body painted
  // next hides the joint.
  cairo_move_to(cr, 104, 66);
  cairo_line_to(cr, 124, 74);
  cairo_line_to(cr, 104, 82);
  cairo_close_path(cr);
  FillOutline(cr, stripe, 3);
  // One definition of the body serves the fill, the clip taken from it and the final outline, so
  // the three cannot drift apart.
  auto bodyPath = [&] { Ellipse(cr, 66, 74, 42, 32); };
  cairo_new_path(cr);
  bodyPath();
  FillShaded(cr, body, 0.25);
  cairo_save(cr);
  cairo_clip(cr);
  for (double x : {66.0, 92.0}) {
    cairo_new_path(cr);
    // The stripes run from y = 30 to 120, well past the body's 42 to 106, and rely on the clip to
    // end them along its curve.
    cairo_move_to(cr, x - 6, 30);
    cairo_curve_to(cr, x + 4, 60, x + 4, 90, x - 6, 120);
    cairo_line_to(cr, x + 8, 120);
    cairo_curve_to(cr, x + 18, 90, x + 18, 60, x + 8, 30);
    cairo_close_path(cr);
    FillFlat(cr, stripe);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  bodyPath();
  // Drawn after the clip is lifted, since the stripes have covered the ground right up to the
  // edge.
  Stroke(cr, OutlineFor(body), 4);
  // Antennae and face on the left (it flies leftwards).
  for (double dx : {0.0, 12.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 40 + dx, 46);
    cairo_curve_to(cr, 34 + dx, 30, 26 + dx, 26, 20 + dx, 26);
    Stroke(cr, stripe, 3);
    cairo_new_path(cr);
    Circle(cr, 20 + dx, 26, 4.5);
    FillFlat(cr, stripe);
  }
  Gloss(cr, 56, 54, 14, 5, 0.45, -0.3);
  Eye(cr, 38, 70, 7);
  Blush(cr, 36, 86, 6, 4);
  Smile(cr, 28, 86, 6, 4, 3);
}

namespace {

void DrawDirt(cairo_t* cr) {
  const Rgb mud = Hex(0x8E5B34);
  Random rnd(23);
  for (int i = 0; i < 7; ++i) {
    const double a = rnd.Range(0, 2 * kPi);
    // The spots lie 66 to 80 units out, around a main blob of nominal radius 62. The furthest can
    // reach 80 + 10 = 90 from the centre, which still fits in a picture of half width 96.
    const double d = rnd.Range(66, 80);
    cairo_new_path(cr);
    Circle(cr, 96 + d * std::cos(a), 96 + d * std::sin(a), rnd.Range(5, 10));
    FillOutline(cr, mud, 3);
  }
  cairo_new_path(cr);
  Blob(cr, 96, 96, 62, 7, 0.14, 0.7);
  FillOutline(cr, mud, 4.5);
  cairo_new_path(cr);
  Blob(cr, 90, 90, 40, 5, 0.18, 2.1);
  FillShaded(cr, Hex(0xA26C40), 0.1);
  cairo_new_path(cr);
  for (int i = 0; i < 9; ++i) {
    cairo_new_path(cr);
    const Point at = rnd.In(56, 136, 56, 136);
    // The radii get their own statements, so the generator is read in a fixed order and at most
    // once within an argument list.
    const double rx = rnd.Range(3, 7);
    const double ry = rnd.Range(2, 5);
    Ellipse(cr, at.x, at.y, rx, ry, rnd.Range(0, kPi));
    FillFlat(cr, Hex(0x6E4224), 0.8);
  }
  Gloss(cr, 74, 66, 16, 6, 0.25, -0.5);
}

void DrawWaterDrop(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 32, 8);
  cairo_curve_to(cr, 40, 30, 58, 46, 58, 64);
  cairo_curve_to(cr, 58, 80, 46, 90, 32, 90);
  cairo_curve_to(cr, 18, 90, 6, 80, 6, 64);
  cairo_curve_to(cr, 6, 46, 24, 30, 32, 8);
  cairo_close_path(cr);
  FillOutline(cr, palette::kBlue, 4);
  Gloss(cr, 22, 62, 5, 11, 0.7, 0.3);
  Gloss(cr, 26, 80, 3, 3, 0.5);
}

void DrawCrosshair(cairo_t* cr) {
  // The full figure is drawn once wide in blue and once narrow in white, rather than outlining
  // part by part. Ring and ticks therefore merge into one white shape with a 2.5 unit blue edge
  // and no blue lines where they cross.
  for (const double width : {10.0, 5.0}) {
    const Rgb colour = width > 6 ? palette::kDeepBlue : palette::kWhite;
    cairo_new_path(cr);
    Circle(cr, 48, 48, 30);
    Stroke(cr, colour, width);
    for (int i = 0; i < 4; ++i) {
      const double a = i * kPi / 2;
      cairo_new_path(cr);
      // The ticks run from 22 to 42 units out and so cross the ring, whose radius is 30.
      cairo_move_to(cr, 48 + 22 * std::cos(a), 48 + 22 * std::sin(a));
      cairo_line_to(cr, 48 + 42 * std::cos(a), 48 + 42 * std::sin(a));
      Stroke(cr, colour, width);
    }
  }
  cairo_new_path(cr);
  Circle(cr, 48, 48, 5);
  FillOutline(cr, palette::kWhite, 3, palette::kDeepBlue);
}

// ------------------------------------------------------------ biscuit pack

void DrawBiscuitPack(cairo_t* cr, const FontBook& fonts) {
  const Rgb wrap = palette::kOrange;
  const Rgb line = OutlineFor(wrap);
  // Crimped seals at top and bottom.
  for (double y : {14.0, 284.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 30, y);
    // Twenty steps of 9.8 span the seal from 30 to 226, with odd points pushed 6 units inwards.
    // The way back runs from right to left, 22 lower, with the teeth reversed, so both edges are
    // notched: i = 1 gives y + 6 above and y + 16 below.
    for (int i = 0; i <= 20; ++i) cairo_line_to(cr, 30 + i * 9.8, y + (i % 2 ? 6 : 0));
    cairo_line_to(cr, 226, y + 22);
    for (int i = 20; i >= 0; --i) cairo_line_to(cr, 30 + i * 9.8, y + 22 + (i % 2 ? -6 : 0));
    cairo_close_path(cr);
    FillOutline(cr, palette::kYellow, 4, line);
  }
  cairo_new_path(cr);
  // Painted after the seals, so the bag overlaps their inner edges. The same outline is repeated
  // below as a clip, and the two must be changed together.
  cairo_move_to(cr, 34, 30);
  cairo_curve_to(cr, 90, 38, 166, 38, 222, 30);
  cairo_curve_to(cr, 234, 120, 234, 200, 222, 290);
  cairo_curve_to(cr, 166, 282, 90, 282, 34, 290);
  cairo_curve_to(cr, 22, 200, 22, 120, 34, 30);
  cairo_close_path(cr);
  FillOutline(cr, wrap, 5, line);
  // Sunburst behind the mascot.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, 34, 30);
  cairo_curve_to(cr, 90, 38, 166, 38, 222, 30);
  cairo_curve_to(cr, 234, 120, 234, 200, 222, 290);
  cairo_curve_to(cr, 166, 282, 90, 282, 34, 290);
  cairo_curve_to(cr, 22, 200, 22, 120, 34, 30);
  cairo_clip(cr);
  // Every second sector of 22.5 degrees is filled, which gives eight rays. Their radius of 220
  // reaches beyond the furthest corner of the pack, about 169 units from the centre, so the clip
  // decides where they end.
  for (int i = 0; i < 16; i += 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, 128, 170);
    cairo_arc(cr, 128, 170, 220, i * kPi / 8, (i + 1) * kPi / 8);
    cairo_close_path(cr);
    FillFlat(cr, palette::kYellow, 0.35);
  }
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 236, 256, 60);
  FillFlat(cr, palette::kGreen);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 236);
  cairo_line_to(cr, 256, 236);
  Stroke(cr, OutlineFor(palette::kGreen), 4);
  cairo_restore(cr);
  // Title.
  cairo_new_path(cr);
  RoundedRect(cr, 46, 46, 164, 54, 18);
  FillOutline(cr, palette::kDeepOrange, 4, line);
  Text(cr, "BISKUIT", 128, 73, {fonts.Bold(), 34, palette::kWhite, line, 6, 150});
  // Mascot and two animal biscuits.
  cairo_save(cr);
  // Pemo's 256 box is halved to 128, and starting at x = 64 centres it on the pack, whose middle
  // is 128.
  cairo_translate(cr, 64, 106);
  cairo_scale(cr, 0.5, 0.5);
  DrawPemo(cr);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 26, 196);
  cairo_scale(cr, 0.34, 0.34);
  // Here the rotation pivots on the top left corner of the biscuit's box, not on its middle, so
  // changing the angle also shifts the biscuit and the translation has to follow.
  cairo_rotate(cr, -0.15);
  DrawAnimalBiscuit(cr, "bebek");
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 150, 192);
  cairo_scale(cr, 0.34, 0.34);
  cairo_rotate(cr, 0.1);
  DrawAnimalBiscuit(cr, "ikan");
  cairo_restore(cr);
  Gloss(cr, 54, 160, 6, 70, 0.25);
}

}  // namespace

void DrawAnimalBiscuit(cairo_t* cr, const std::string& animal) {
  // The lookup comes first, so an unknown animal throws before anything has been drawn or saved.
  const BiscuitDetails d = DetailsFor(animal);
  const Rgb line = OutlineFor(palette::kBiscuit);
  // Outer outline around the union of the pieces, then one gradient over it.
  SetColour(cr, line);
  // Half of the 12 unit stroke falls outside each piece. Seams between pieces disappear because
  // stroke and fill use one colour, and the gradient laid on top covers everything but the outer 6
  // units.
  cairo_set_line_width(cr, 12);
  d.shape(cr, [cr] {
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
  });
  InsideSilhouette(cr, d.shape, [&] {
    SetBiscuitGradient(cr, palette::kBiscuit, 20, 236);
    cairo_paint(cr);
    // Raised plate: the same outline shrunk towards the centre.
    cairo_save(cr);
    // Moving the centre to the origin, scaling and moving back leaves the centre where it was. For
    // the duck, centred at x = 132, a point at 232 comes to 132 + 100 * 0.8 = 212.
    cairo_translate(cr, d.centre.x, d.centre.y);
    cairo_scale(cr, 0.8, 0.8);
    cairo_translate(cr, -d.centre.x, -d.centre.y);
    // Rim and face of the plate are flattened in a group of their own, so the 0.9 opacity applies
    // to the finished plate and the dark rim does not shine through its face.
    cairo_push_group(cr);
    SetColour(cr, palette::kBiscuitDark);
    // Measured under the 0.8 scale, so the stroke comes out 6.4 units wide, of which the outer
    // half stays visible around the plate.
    cairo_set_line_width(cr, 8);
    d.shape(cr, [cr] {
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
    });
    // Set while the scale is active, so the gradient shrinks with the plate and keeps the same
    // light from top to bottom.
    SetBiscuitGradient(cr, Lighter(palette::kBiscuit, 0.22), 20, 236);
    d.shape(cr, [cr] { cairo_fill(cr); });
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.9);
    cairo_restore(cr);
  });
  for (const auto& stroke : d.lines) {
    cairo_new_path(cr);
    cairo_move_to(cr, stroke[0].x, stroke[0].y);
    if (stroke.size() == 3) {
      // The middle point is used for both control points, so the line bends towards it without
      // reaching it. For (74, 150), (100, 136), (128, 150) the curve rises to y = 139.5.
      cairo_curve_to(cr, stroke[1].x, stroke[1].y, stroke[1].x, stroke[1].y, stroke[2].x, stroke[2].y);
    } else {
      cairo_line_to(cr, stroke[1].x, stroke[1].y);
    }
    Stroke(cr, palette::kBiscuitDark, 5, 0.8);
  }
  for (const Point& h : d.holes) {
    cairo_new_path(cr);
    Circle(cr, h.x, h.y, 5);
    FillFlat(cr, Hex(0xB56E25));
    cairo_new_path(cr);
    // A smaller and darker dot, shifted slightly down and right, leaves a lighter rim on the upper
    // left and makes the hole look sunk.
    Circle(cr, h.x + 0.8, h.y + 1.2, 3);
    FillFlat(cr, Hex(0x8E5219));
  }
  cairo_new_path(cr);
  Circle(cr, d.eye.x, d.eye.y, 8);
  FillFlat(cr, Hex(0x6E3E14));
  Gloss(cr, 96, 110, 26, 8, 0.25, -0.4);
}

void AddObjectPictures(std::vector<PictureRecipe>& out) {
  const std::pair<const char*, const char*> animals[] = {{"bebek", "duck"},
                                                          {"gajah", "elephant"},
                                                          {"ikan", "fish"},
                                                          {"kupukupu", "butterfly"},
                                                          {"kurakura", "turtle"}};
  for (const auto& [animal, english] : animals) {
    // The callback keeps its own copy of this string, because it runs after the loop variable is
    // gone.
    const std::string name = animal;
    Picture(out, "biscuit_" + name, 192, 192,
            std::string("golden ") + english + "-shaped biscuit with a raised centre and docking holes",
            [name](cairo_t* cr) { DrawAnimalBiscuit(cr, name); }, 256);
  }
  // Does not go through Picture, because the title needs the fonts, and a callback that gets just
  // the cairo context has no way to reach them. It therefore sets the design space and the shadow
  // itself.
  out.push_back({"biscuit_pack", 256, 320, "pillow pack titled \"BISKUIT\", Pemo on a sunburst and two animal biscuits",
                 false, [](Canvas& c) {
                   c.DesignSpace(256, 320);
                   DrawBiscuitPack(c.cr(), c.Fonts());
                   StandardShadow(c);
                 }});
  // out.back() is the pack added just above, so another picture must not be inserted between the
  // two.
  out.push_back(GreyedVariant(out.back(), "greyed biscuit pack, for an album cell not yet collected"));
  Picture(out, "coin", 128, 128, "gold coin with an embossed round biscuit", DrawCoin);
  Picture(out, "coin_pemo", 128, 128, "special orange-gold coin with Pemo's face and a ring of stars", DrawCoinPemo);
  Picture(out, "obstacle", 128, 128, "grumpy purple spiky sea urchin", DrawObstacle);
  Picture(out, "obstacle_swapped", 128, 128, "smiling daisy, the harmless stand-in for a removed obstacle",
          DrawFlower);
  Picture(out, "paddle", 256, 64, "orange surf-board paddle with teal bands", DrawPaddle);
  Picture(out, "ball", 96, 96, "green turtle-shell ball", DrawBall);
  Picture(out, "platform", 256, 64, "floating earth ledge with a grass top", DrawPlatform);
  Picture(out, "platform_broken", 256, 64, "dry, cracked ledge broken in two", DrawPlatformBroken);
  Picture(out, "balloon", 128, 192, "red balloon with knot and string", DrawBalloon);
  Picture(out, "bee", 128, 128, "striped bee flying left", DrawBee);
  Picture(out, "dirt", 192, 192, "brown mud splat", DrawDirt);
  Picture(out, "water_drop", 64, 96, "blue water drop", DrawWaterDrop);
  Picture(out, "crosshair", 96, 96, "white and blue aiming ring for the water spray", DrawCrosshair);
}

}  // namespace artgen
