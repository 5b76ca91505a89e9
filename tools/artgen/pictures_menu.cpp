// Front-door pictures: the splash and login backgrounds, the title logo, form cards, text
// fields, wide buttons, leaderboard tabs and rows, and the event banner.

#include <cmath>
#include <numbers>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// Draws the two full-screen backgrounds and the interface sprites, and queues a recipe for each.
// AddMenuPictures wraps the drawing functions in two ways: backgrounds receive the whole Canvas in
// a 720 by 1280 space, while sprites receive a cairo context plus their own width and height and
// get a shadow at the end. Backgrounds are layered back to front from the small helpers, starting
// with a gradient that covers everything. Sprites measure from their edges, so one function can
// serve several sizes or colours.
constexpr double kW = 720;
// Ground carries its outline down to kH and across to kW, so the hill reaches the bottom and both
// sides.
constexpr double kH = 1280;

// Paints the whole surface with opaque colours, so it has to be the first call of a background.
// Below h the bottom colour simply continues.
void VerticalGradient(cairo_t* cr, double h, Rgb top, Rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

// Soft light pooled round a point.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  // Both stops use the same colour and differ in alpha alone, so the light fades out without
  // changing hue. Alpha reaches 0 exactly at radius r, and the circle leaves no visible edge.
  cairo_pattern_add_color_stop_rgba(g, 0, colour.r, colour.g, colour.b, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, colour.r, colour.g, colour.b, 0);
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  Circle(cr, cx, cy, r);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The puffs and the flat base go into one path and are filled once. Filled separately, their
// overlaps would look denser whenever alpha is below 1. Offsets and radii all scale with s, so the
// shape keeps its proportions around (cx, cy).
void Cloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
  cairo_new_path(cr);
  Circle(cr, cx - 36 * s, cy + 6 * s, 26 * s);
  Circle(cr, cx, cy - 10 * s, 36 * s);
  Circle(cr, cx + 38 * s, cy + 4 * s, 28 * s);
  RoundedRect(cr, cx - 62 * s, cy + 4 * s, 124 * s, 30 * s, 15 * s);
  FillFlat(cr, palette::kWhite, alpha);
}

// Rolling ground across the bottom of a background.
void Ground(cairo_t* cr, double top, Rgb colour) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, kH);
  cairo_line_to(cr, 0, top + 30);
  // The top value is a guide rather than the exact crest: the left end starts 30 lower and the
  // control points lie at top - 40 and top + 60. A Bezier curve stays within the hull of its
  // points, so top - 40 is a sure upper limit for the shading.
  cairo_curve_to(cr, 180, top - 40, 420, top + 60, kW, top);
  cairo_line_to(cr, kW, kH);
  cairo_close_path(cr);
  FillShadedBetween(cr, colour, top - 40, kH, 0.22);
}

// An animal drawn in its 256 design box, centred on (cx, cy) at `size` pixels.
void Place(cairo_t* cr, void (*draw)(cairo_t*), double cx, double cy, double size, double angle = 0) {
  // Transforms apply to the drawing from the last call backwards: the box centre (128, 128) moves
  // to the origin, is scaled, turned and then carried to (cx, cy). Rotation is therefore about the
  // animal's middle. Line widths scale as well, by 330 / 256 or about 1.29 for the large Pemo.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size / 256, size / 256);
  cairo_translate(cr, -128, -128);
  draw(cr);
  cairo_restore(cr);
}

// Follows the same transform order as Place, but the biscuit painter also needs a name and so does
// not fit that function pointer. A name without biscuit details makes DetailsFor throw
// std::invalid_argument.
void PlaceBiscuit(cairo_t* cr, const char* animal, double cx, double cy, double size, double angle) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  cairo_scale(cr, size / 256, size / 256);
  cairo_translate(cr, -128, -128);
  DrawAnimalBiscuit(cr, animal);
  cairo_restore(cr);
}

// The game's title: chunky biscuit-gold letters with a white rim and a sparkle.
void Title(Canvas& c, double cx, double cy, double size) {
  cairo_t* cr = c.cr();
  // The word is set three times, with outline widths of 0.34, 0.2 and 0.07 of the size, widest
  // first, so every pass leaves a band of the one below showing. The dark pass also sits 8% lower
  // and gives the letters thickness. At size 92 the widths are about 31, 18 and 6.
  TextStyle back{c.Fonts().Bold(), size, palette::kInk, palette::kInk, size * 0.34};
  Text(cr, "Glintmask", cx, cy + size * 0.08, back);
  TextStyle rim{c.Fonts().Bold(), size, palette::kGold, palette::kWhite, size * 0.2};
  Text(cr, "Glintmask", cx, cy, rim);
  TextStyle face{c.Fonts().Bold(), size, palette::kGold, palette::kDeepOrange, size * 0.07};
  Text(cr, "Glintmask", cx, cy, face);
  // The sparkle offsets are multiples of the letter size, tuned to the width of this word; a
  // longer title would run into them.
  Sparkle(cr, cx + size * 2.3, cy - size * 0.55, size * 0.35);
  Sparkle(cr, cx - size * 2.4, cy + size * 0.3, size * 0.22, 0.8);
}

void DrawSplash(Canvas& c) {
  cairo_t* cr = c.cr();
  VerticalGradient(cr, kH, Hex(0x5FD3F0), Hex(0xFFE39A));
  Glow(cr, 360, 470, 420, palette::kWhite, 0.55);
  Random rnd(7);
  for (int i = 0; i < 5; ++i) Cloud(cr, rnd.Range(40, 680), rnd.Range(90, 330), rnd.Range(0.7, 1.2), 0.8);
  // Biscuits tumbling round Pemo.
  const char* animals[] = {"kurakura", "bebek", "gajah", "ikan", "kupukupu"};
  for (int i = 0; i < 10; ++i) {
    // Ten places 36 degrees apart on an ellipse of 270 by 250. With five animals, i and i + 5 show
    // the same one on opposite sides. Sizes cycle through 96, 110 and 124, and the tilt grows with
    // the angle, so neighbours lean differently.
    const double a = i * 2 * std::numbers::pi / 10 + 0.3;
    PlaceBiscuit(cr, animals[i % 5], 360 + std::cos(a) * 270, 470 + std::sin(a) * 250, 96 + (i % 3) * 14,
                 a * 0.7);
  }
  Place(cr, DrawPemo, 360, 470, 330);
  // The ground comes before the two animals so that they stand in front of the hill.
  Ground(cr, 1040, palette::kGreen);
  Place(cr, DrawKuraKura, 140, 1080, 190);
  Place(cr, DrawBebek, 590, 1070, 170);
  Title(c, 360, 150, 92);
}

void DrawLogin(Canvas& c) {
  cairo_t* cr = c.cr();
  VerticalGradient(cr, kH, Hex(0xFFD27A), Hex(0xFF9F5A));
  Glow(cr, 360, 560, 520, palette::kCream, 0.6);
  Random rnd(12);
  for (int i = 0; i < 14; ++i) {
    const char* animals[] = {"kurakura", "bebek", "gajah", "ikan", "kupukupu"};
    // A biscuit is built from overlapping layers. Grouping it flattens those first, so the 0.22
    // fade applies to the finished picture; fading the layers one by one would let the lower ones
    // show through.
    cairo_push_group(cr);
    PlaceBiscuit(cr, animals[i % 5], rnd.Range(30, 690), rnd.Range(260, 1000), rnd.Range(70, 110),
                 rnd.Range(-0.8, 0.8));
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.22);
  }
  // The clouds continue with the generator the biscuits used, so changing the number of biscuits
  // also changes where the clouds land.
  for (int i = 0; i < 4; ++i) Cloud(cr, rnd.Range(40, 680), rnd.Range(60, 220), rnd.Range(0.6, 1.0), 0.7);
  Ground(cr, 1110, palette::kGreen);
  Place(cr, DrawGajah, 110, 1150, 200);
  Place(cr, DrawKupuKupu, 620, 1010, 140, 0.2);
  Place(cr, DrawIkan, 600, 1180, 150);
  Place(cr, DrawPemo, 360, 1175, 170);
  Title(c, 360, 130, 76);
}

// A cream card with an orange title band across its top; the title text goes on the band.
void DrawFormCard(cairo_t* cr, double w, double h) {
  const Rgb line = OutlineFor(palette::kOrange);
  cairo_new_path(cr);
  RoundedRect(cr, 10, 40, w - 20, h - 54, 40);
  FillOutline(cr, palette::kCream, 8, line);
  cairo_new_path(cr);
  // The dashed frame starts at 150, below the title band that ends at 124, and stops 30 above the
  // bottom. Both card heights therefore share the same header and differ in the body alone.
  RoundedRect(cr, 26, 150, w - 52, h - 180, 26);
  SetColour(cr, palette::kBiscuitDark, 0.3);
  cairo_set_line_width(cr, 3);
  const double dash[] = {12, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern is context state, and without this reset the outlines that follow would come
  // out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  // The title band, a little wider than the card, with folded ends.
  for (double side : {-1.0, 1.0}) {
    // The sign of side makes the offsets point inwards at both ends: on the left the notch is at x
    // = 18 and the inner edge at 60, on the right at w - 18 and w - 60. The band runs from 40 to w
    // - 40 and covers the inner edges.
    const double x = side < 0 ? 0 : w;
    cairo_new_path(cr);
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x - side * 60, 40);
    cairo_line_to(cr, x - side * 60, 124);
    cairo_line_to(cr, x, 124);
    cairo_line_to(cr, x + side * -18, 82);
    cairo_close_path(cr);
    FillOutline(cr, palette::kDeepOrange, 5, line);
  }
  cairo_new_path(cr);
  RoundedRect(cr, 40, 20, w - 80, 104, 20);
  FillShaded(cr, palette::kOrange, 0.2);
  cairo_new_path(cr);
  RoundedRect(cr, 40, 20, w - 80, 104, 20);
  Stroke(cr, line, 6);
  Gloss(cr, w / 2, 44, w * 0.32, 12, 0.35);
}

void DrawField(cairo_t* cr, double w, double h, bool arrowSpace) {
  const Rgb line = Mix(palette::kBiscuitDark, palette::kInk, 0.3);
  cairo_new_path(cr);
  RoundedRect(cr, 6, 6, w - 12, h - 12, 22);
  FillOutline(cr, palette::kWhite, 5, line);
  // A soft inner shadow along the top edge.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 8, 0, 30);
  cairo_pattern_add_color_stop_rgba(g, 0, palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.16);
  cairo_pattern_add_color_stop_rgba(g, 1, palette::kInk.r, palette::kInk.g, palette::kInk.b, 0);
  cairo_set_source(cr, g);
  cairo_new_path(cr);
  // The strip reaches down to y = 33 but the gradient is fully transparent from 30 on, so no lower
  // edge shows. Starting at 9 keeps it within the field's outline.
  RoundedRect(cr, 9, 9, w - 18, 24, 18);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (arrowSpace) {
    cairo_new_path(cr);
    // The box keeps 16 units free on the right and 14 above and below. In a 560 by 100 field it
    // covers x from 464 to 544 and y from 14 to 86.
    RoundedRect(cr, w - 96, 14, 80, h - 28, 16);
    FillFlat(cr, palette::kBiscuitLight, 0.9);
  }
}

void DrawWideButton(cairo_t* cr, double w, double h, Rgb colour) {
  const Rgb line = OutlineFor(colour);
  // The raised look comes from two equal pills, the darker one lower by lip. For h = 120 the face
  // runs from 7.2 to 100.8 and the dark one to 111.6, so 10.8 units of it show underneath. A
  // radius of half the height makes the ends round.
  const double lip = h * 0.09;
  const double bh = h - h * 0.22;
  cairo_new_path(cr);
  RoundedRect(cr, 8, h * 0.06 + lip, w - 16, bh, bh / 2);
  FillOutline(cr, Darker(colour, 0.28), 5, line);
  cairo_new_path(cr);
  RoundedRect(cr, 8, h * 0.06, w - 16, bh, bh / 2);
  FillOutline(cr, colour, 5, line);
  Gloss(cr, w / 2, h * 0.06 + bh * 0.25, w * 0.38, bh * 0.12, 0.4);
}

void DrawTab(cairo_t* cr, double w, double h, bool on) {
  const Rgb colour = on ? palette::kDeepOrange : Hex(0xE9C79A);
  cairo_new_path(cr);
  // The outline has square lower corners and rounded upper ones, unlike the rounded rectangles
  // used elsewhere, so the tab looks as if it stands on whatever lies below it.
  cairo_move_to(cr, 8, h - 4);
  cairo_line_to(cr, 8, 30);
  cairo_curve_to(cr, 8, 10, 18, 6, 38, 6);
  cairo_line_to(cr, w - 38, 6);
  cairo_curve_to(cr, w - 18, 6, w - 8, 10, w - 8, 30);
  cairo_line_to(cr, w - 8, h - 4);
  cairo_close_path(cr);
  FillOutline(cr, colour, 5, OutlineFor(colour));
  if (on) Gloss(cr, w / 2, 26, w * 0.34, 8, 0.4);
}

void DrawRankRow(cairo_t* cr, double w, double h) {
  cairo_new_path(cr);
  RoundedRect(cr, 6, 6, w - 12, h - 12, (h - 12) / 2);
  FillOutline(cr, palette::kWhite, 4, Mix(palette::kBiscuit, palette::kInk, 0.2));
  cairo_new_path(cr);
  // The medallion is placed from the row height so that it fits the rounded left end. For h = 88
  // it is centred at x = 48 with radius 32, covering 16 to 80.
  Circle(cr, h / 2 + 4, h / 2, h / 2 - 12);
  FillOutline(cr, palette::kBiscuitLight, 4, palette::kBiscuitDark);
}

void DrawRankHighlight(cairo_t* cr, double w, double h) {
  cairo_new_path(cr);
  // The inset is 4 where DrawRankRow uses 6, so at equal size the highlight extends 2 units beyond
  // the row on every side.
  RoundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
  SetColour(cr, palette::kGold, 0.45);
  // The gold is translucent to let the row underneath stay readable, and preserving the path gives
  // the solid border the same edge.
  cairo_fill_preserve(cr);
  Stroke(cr, palette::kDeepOrange, 6);
  Star(cr, w - 40, h / 2, 20, 9, 5);
  FillOutline(cr, palette::kYellow, 3, palette::kDeepOrange);
}

void DrawOwnRank(cairo_t* cr, double w, double h) {
  cairo_new_path(cr);
  RoundedRect(cr, 6, 6, w - 12, h - 12, 30);
  FillShaded(cr, palette::kTeal, 0.22);
  cairo_new_path(cr);
  RoundedRect(cr, 6, 6, w - 12, h - 12, 30);
  Stroke(cr, OutlineFor(palette::kTeal), 6);
  Gloss(cr, w / 2, 26, w * 0.4, 8, 0.3);
}

void DrawEventBanner(cairo_t* cr, double w, double h) {
  const Rgb colour = palette::kPurple;
  const Rgb line = OutlineFor(colour);
  for (double side : {-1.0, 1.0}) {
    // The tails run from y = 40 to h - 16 and the band from 14 to h - 26, so they hang 10 units
    // below it. The notch is cut halfway down the tail, at y = 87 for h = 150.
    const double x = side < 0 ? 8 : w - 8;
    cairo_new_path(cr);
    cairo_move_to(cr, x, 40);
    cairo_line_to(cr, x - side * 70, 40);
    cairo_line_to(cr, x - side * 70, h - 16);
    cairo_line_to(cr, x, h - 16);
    cairo_line_to(cr, x - side * 26, (40 + h - 16) / 2);
    cairo_close_path(cr);
    FillOutline(cr, Darker(colour, 0.2), 5, line);
  }
  cairo_new_path(cr);
  RoundedRect(cr, 50, 14, w - 100, h - 40, 24);
  FillShaded(cr, colour, 0.25);
  cairo_new_path(cr);
  RoundedRect(cr, 50, 14, w - 100, h - 40, 24);
  Stroke(cr, line, 6);
  Gloss(cr, w / 2, 34, w * 0.3, 9, 0.35);
  for (double x : {84.0, w - 84}) {
    cairo_new_path(cr);
    Star(cr, x, (h - 26) / 2, 22, 10, 5);
    FillOutline(cr, palette::kYellow, 4, line);
  }
}

}  // namespace

void AddMenuPictures(std::vector<PictureRecipe>& out) {
  // The recipe outlives this call, so its callback keeps the function pointer by value; out is
  // captured by the outer lambda alone, which is used here and then gone. No shadow is added,
  // because the picture covers its full area.
  auto background = [&out](std::string name, std::string description, void (*draw)(Canvas&)) {
    out.push_back({std::move(name), 720, 1280, std::move(description), true, [draw](Canvas& c) {
                     c.DesignSpace(kW, kH);
                     draw(c);
                   }});
  };
  // The same w and h set the picture size and the design space, so sprite coordinates are in
  // picture pixels. The inner lambda copies w, h and draw for use after this function has
  // returned.
  auto sprite = [&out](std::string name, int w, int h, std::string description, std::function<void(cairo_t*)> draw) {
    out.push_back({std::move(name), w, h, std::move(description), false, [=](Canvas& c) {
                     c.DesignSpace(w, h);
                     draw(c.cr());
                     StandardShadow(c);
                   }});
  };
  background("bg_splash", "splash: the \"Glintmask\" title in the sky, Pemo ringed by tumbling animal biscuits, "
             "KuraKura and Bebek on a green hill", DrawSplash);
  background("bg_login", "login: warm glow with faint biscuits, the \"Glintmask\" title at the top, Gajah, "
             "KupuKupu, Ikan and Pemo along the bottom; the middle is calm for the forms", DrawLogin);
  // The size is written twice, once for the recipe and once inside the lambda for the layout.
  // Change both together, or the card no longer fits its picture.
  sprite("form_card", 640, 900, "tall cream form card with an orange title band across the top",
         [](cairo_t* cr) { DrawFormCard(cr, 640, 900); });
  sprite("form_card_small", 640, 560, "short cream pop-up card with an orange title band across the top",
         [](cairo_t* cr) { DrawFormCard(cr, 640, 560); });
  sprite("text_field", 560, 100, "white rounded text field with a soft inner shadow",
         [](cairo_t* cr) { DrawField(cr, 560, 100, false); });
  sprite("dropdown_field", 560, 100, "white rounded field with a biscuit-coloured box on the right for the arrow",
         [](cairo_t* cr) { DrawField(cr, 560, 100, true); });
  sprite("button_wide_green", 440, 120, "wide green pill button, raised (put the label on top)",
         [](cairo_t* cr) { DrawWideButton(cr, 440, 120, palette::kGreen); });
  sprite("button_wide_blue", 440, 120, "wide blue pill button, raised (put the label on top)",
         [](cairo_t* cr) { DrawWideButton(cr, 440, 120, palette::kBlue); });
  sprite("button_wide_orange", 440, 120, "wide orange pill button, raised (put the label on top)",
         [](cairo_t* cr) { DrawWideButton(cr, 440, 120, palette::kOrange); });
  sprite("tab_on", 200, 96, "leaderboard tab, chosen: deep orange with a gloss",
         [](cairo_t* cr) { DrawTab(cr, 200, 96, true); });
  sprite("tab_off", 200, 96, "leaderboard tab, not chosen: pale biscuit",
         [](cairo_t* cr) { DrawTab(cr, 200, 96, false); });
  sprite("rank_row", 600, 88, "white leaderboard row with a biscuit medallion for the rank on the left",
         [](cairo_t* cr) { DrawRankRow(cr, 600, 88); });
  // Must keep the size of rank_row, since it is laid over that row and both take their layout from
  // the same width and height.
  sprite("rank_row_highlight", 600, 88, "see-through gold glow with a star, laid over the player's own row",
         [](cairo_t* cr) { DrawRankHighlight(cr, 600, 88); });
  sprite("rank_own", 640, 110, "teal strip for the player's own rank below the lists",
         [](cairo_t* cr) { DrawOwnRank(cr, 640, 110); });
  sprite("banner_event", 600, 150, "purple event ribbon with a star at each end; the date text goes in the middle",
         [](cairo_t* cr) { DrawEventBanner(cr, 600, 150); });
}

}  // namespace artgen
