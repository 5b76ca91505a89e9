// The economy's pictures: the shadow card's album cell, the collect pop-up picture and the
// recipe slots of every collectable kind, the power-up buttons and the recipe boxes.

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLine = 5;

// Every collectable kind: its card id in lower case and the album picture that shows it.
struct Collectable {
  const char* id;
  const char* album;
  const char* label;
};
constexpr Collectable kCollectables[] = {
    {"animal_bebek", "animal_bebek", "Bebek"},
    {"animal_gajah", "animal_gajah", "Gajah"},
    {"animal_ikan", "animal_ikan", "Ikan"},
    {"animal_kupukupu", "animal_kupukupu", "KupuKupu"},
    {"animal_kurakura", "animal_kurakura", "KuraKura"},
    {"flavor_asin", "flavour_asin", "the \"Asin\" badge"},
    {"flavor_cokelat", "flavour_cokelat", "the \"Cokelat\" badge"},
    {"flavor_jagungmanis", "flavour_jagungmanis", "the \"Jagung Manis\" badge"},
    {"flavor_keju", "flavour_keju", "the \"Keju\" badge"},
    {"flavor_manis", "flavour_manis", "the \"Manis\" badge"},
    {"flavor_pizza", "flavour_pizza", "the \"Pizza\" badge"},
    {"flavor_sateayam", "flavour_sateayam", "the \"Sate Ayam\" badge"},
    {"flavor_stroberi", "flavour_stroberi", "the \"Stroberi\" badge"},
    {"flavor_susu", "flavour_susu", "the \"Susu\" badge"},
    {"biskuit", "biscuit_pack", "the biscuit pack"},
    {"pemo", "pemo", "Pemo"},
    {"black", "black_shadow", "the shadow creature"},
};

const Rgb kShadowBody = Hex(0x2B2240);
const Rgb kShadowGlow = Hex(0xFFE45C);

// The BLACK card's character: a dark round creature with glowing eyes and circling sparks.
void DrawShadow(cairo_t* cr) {
  // Sparks circling it.
  for (int i = 0; i < 7; ++i) {
    const double a = -kPi / 2 + i * 2 * kPi / 7;
    Sparkle(cr, 128 + 104 * std::cos(a), 128 + 96 * std::sin(a), 12 + (i % 3) * 5, 0.9);
  }
  cairo_new_path(cr);
  Blob(cr, 128, 136, 78, 9, 0.06, 0.4);
  FillOutline(cr, kShadowBody, kLine, Mix(kShadowBody, palette::kPurple, 0.5));
  // Two little horns of shadow.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 128 + side * 30, 72);
    cairo_curve_to(cr, 128 + side * 40, 48, 128 + side * 52, 40, 128 + side * 60, 36);
    cairo_curve_to(cr, 128 + side * 58, 56, 128 + side * 56, 70, 128 + side * 50, 84);
    cairo_close_path(cr);
    FillOutline(cr, kShadowBody, 4, Mix(kShadowBody, palette::kPurple, 0.5));
  }
  Gloss(cr, 104, 96, 26, 12, 0.18, -0.4);
  // Glowing eyes: a soft halo, then the bright almond.
  for (int side : {-1, 1}) {
    const double ex = 128 + side * 28, ey = 128;
    cairo_pattern_t* g = cairo_pattern_create_radial(ex, ey, 2, ex, ey, 28);
    cairo_pattern_add_color_stop_rgba(g, 0, kShadowGlow.r, kShadowGlow.g, kShadowGlow.b, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, kShadowGlow.r, kShadowGlow.g, kShadowGlow.b, 0);
    cairo_new_path(cr);
    Circle(cr, ex, ey, 28);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    Ellipse(cr, ex, ey, 15, 10, side * 0.35);
    FillFlat(cr, kShadowGlow);
  }
  // A toothy grin.
  cairo_new_path(cr);
  cairo_move_to(cr, 98, 166);
  cairo_curve_to(cr, 112, 184, 144, 184, 158, 166);
  Stroke(cr, kShadowGlow, 5);
}

// A sunburst of biscuit-gold rays behind a soft white glow, filling a size x size box.
void Sunburst(cairo_t* cr, double size) {
  const double c = size / 2;
  cairo_new_path(cr);
  Circle(cr, c, c, c * 0.96);
  FillFlat(cr, palette::kGold, 0.35);
  for (int i = 0; i < 16; ++i) {
    const double a0 = i * 2 * kPi / 16, a1 = a0 + kPi / 16;
    cairo_new_path(cr);
    cairo_move_to(cr, c, c);
    cairo_line_to(cr, c + c * 0.96 * std::cos(a0), c + c * 0.96 * std::sin(a0));
    cairo_line_to(cr, c + c * 0.96 * std::cos(a1), c + c * 0.96 * std::sin(a1));
    cairo_close_path(cr);
    FillFlat(cr, palette::kYellow, 0.55);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(c, c, c * 0.1, c, c, c * 0.9);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
  cairo_new_path(cr);
  Circle(cr, c, c, c * 0.9);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The collect pop-up's picture: the kind's album picture large on a sunburst, with sparkles.
PictureRecipe PopUpPicture(const Collectable& k) {
  const std::string album = k.album;
  return {std::string("popup_") + k.id, 400, 400,
          std::string("collect pop-up: ") + k.label + " on a golden sunburst with sparkles", false,
          [album](Canvas& c) {
            c.DesignSpace(400, 400);
            cairo_t* cr = c.cr();
            Sunburst(cr, 400);
            PaintPicture(c, album, 70, 62, 260);
            for (auto [x, y, s] : {std::tuple{70.0, 86.0, 26.0}, {336.0, 104.0, 20.0}, {318.0, 318.0, 28.0},
                                   {84.0, 330.0, 18.0}, {200.0, 34.0, 16.0}})
              Sparkle(cr, x, y, s);
            StandardShadow(c);
          }};
}

// A recipe slot: the kind's album picture on a cream tile with a biscuit rim.
PictureRecipe FormulaPicture(const Collectable& k) {
  const std::string album = k.album;
  return {std::string("formula_") + k.id, 160, 160, std::string("recipe slot: ") + k.label + " on a cream tile",
          false, [album](Canvas& c) {
            c.DesignSpace(160, 160);
            cairo_t* cr = c.cr();
            cairo_new_path(cr);
            RoundedRect(cr, 8, 8, 144, 144, 28);
            FillOutline(cr, palette::kCream, 6, palette::kBiscuitDark);
            cairo_new_path(cr);
            RoundedRect(cr, 18, 18, 124, 124, 20);
            Stroke(cr, palette::kBiscuitLight, 3);
            PaintPicture(c, album, 22, 20, 116);
            StandardShadow(c);
          }};
}

// The icons of the four power-ups, drawn in a 128 x 128 box over the button disc.
void IconExtraLife(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  Heart(cr, 60, 66, 64);
  FillOutline(cr, palette::kRed, 4, OutlineFor(palette::kRed));
  Gloss(cr, 46, 52, 10, 6, 0.6, -0.5);
}

void IconExtraTime(Canvas& c) { PaintPicture(c, "icon_timer", 22, 24, 76); }

void IconExtraScore(Canvas& c) {
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  Star(cr, 64, 60, 40, 18, 5);
  FillOutline(cr, palette::kGold, 4, OutlineFor(palette::kGold));
  Text(cr, "x2", 64, 64, {c.Fonts().Bold(), 26, palette::kWhite, palette::kInk, 5, 60});
}

void IconRemoveObstacle(Canvas& c) {
  cairo_t* cr = c.cr();
  PaintPicture(c, "obstacle", 28, 26, 72);
  cairo_new_path(cr);
  Circle(cr, 64, 62, 36);
  Stroke(cr, palette::kRed, 9);
  cairo_new_path(cr);
  cairo_move_to(cr, 40, 38);
  cairo_line_to(cr, 88, 86);
  Stroke(cr, palette::kRed, 9);
}

struct PowerUpLook {
  const char* id;
  const char* description;
  Rgb disc;
  void (*icon)(Canvas&);
};
const PowerUpLook kPowerUps[] = {
    {"extra_life", "a red heart with a plus: one more life", Hex(0xFF9DB0), IconExtraLife},
    {"extra_time", "the stopwatch with a plus: more time", palette::kSky, IconExtraTime},
    {"extra_score", "a gold star marked x2: double score for a while", Hex(0xB79AF0), IconExtraScore},
    {"remove_obstacle", "a crossed-out sea urchin: no obstacles for a while", palette::kGreen, IconRemoveObstacle},
};

// A small green plus badge at the lower right, the sign of a boost.
void PlusBadge(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  Circle(cr, cx, cy, r);
  FillOutline(cr, palette::kGreen, 3, OutlineFor(palette::kGreen));
  cairo_new_path(cr);
  cairo_move_to(cr, cx - r * 0.5, cy);
  cairo_line_to(cr, cx + r * 0.5, cy);
  cairo_move_to(cr, cx, cy - r * 0.5);
  cairo_line_to(cr, cx, cy + r * 0.5);
  Stroke(cr, palette::kWhite, r * 0.28);
}

void PowerUpButton(Canvas& c, const PowerUpLook& look) {
  c.DesignSpace(128, 128);
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  Circle(cr, 64, 64, 56);
  FillOutline(cr, look.disc, 5);
  cairo_new_path(cr);
  Circle(cr, 64, 64, 46);
  Stroke(cr, Lighter(look.disc, 0.5), 3, 0.8);
  look.icon(c);
  if (look.icon == IconExtraLife || look.icon == IconExtraTime) PlusBadge(cr, 96, 96, 16);
  Gloss(cr, 50, 30, 26, 9, 0.45, -0.2);
  StandardShadow(c);
}

// A recipe box: a cream card tied with an orange ribbon, the power-up it makes in the middle.
void CraftBox(Canvas& c, const PowerUpLook& look) {
  c.DesignSpace(240, 240);
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  RoundedRect(cr, 14, 22, 212, 200, 30);
  FillOutline(cr, palette::kCream, 6, palette::kBiscuitDark);
  // Ribbon across and down, behind the power-up.
  cairo_new_path(cr);
  cairo_rectangle(cr, 14, 106, 212, 30);
  cairo_rectangle(cr, 105, 22, 30, 200);
  FillFlat(cr, palette::kOrange, 0.85);
  // Bow on top.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    Ellipse(cr, 120 + side * 24, 20, 24, 13, side * 0.45);
    FillOutline(cr, palette::kDeepOrange, 4);
  }
  cairo_new_path(cr);
  Circle(cr, 120, 22, 10);
  FillOutline(cr, palette::kOrange, 4);
  // The power-up, drawn from its own button picture.
  PaintPicture(c, std::string("powerup_") + look.id, 54, 56, 132);
  StandardShadow(c);
}

}  // namespace

void AddEconomyPictures(std::vector<PictureRecipe>& out) {
  out.push_back(SpriteRecipe("black_shadow", 256, 256,
                             "the shadow creature of the black card: dark, glowing eyes, circling sparks", DrawShadow));
  out.push_back(GreyedVariant(out.back(), "greyed black_shadow, for an album cell not yet collected"));
  for (const Collectable& k : kCollectables) out.push_back(PopUpPicture(k));
  for (const Collectable& k : kCollectables) {
    out.push_back(FormulaPicture(k));
    out.push_back(GreyedVariant(out.back(), std::string("greyed recipe slot of ") + k.label + ", not yet available"));
  }
  for (const PowerUpLook& look : kPowerUps) {
    out.push_back({std::string("powerup_") + look.id, 128, 128, std::string("power-up button: ") + look.description,
                   false, [&look](Canvas& c) { PowerUpButton(c, look); }});
    out.push_back(GreyedVariant(out.back(), std::string("greyed powerup_") + look.id + ", none in stock"));
  }
  for (const PowerUpLook& look : kPowerUps) {
    out.push_back({std::string("craft_box_") + look.id, 240, 240,
                   std::string("recipe box tied with a ribbon, holding powerup_") + look.id, false,
                   [&look](Canvas& c) { CraftBox(c, look); }});
    out.push_back(GreyedVariant(out.back(), std::string("greyed craft_box_") + look.id + ", none held"));
  }
}

}  // namespace artgen
