// Photo-booth stickers: a speech balloon in the sticker's colour with its character or
// flavour badge at the lower left (the player's words go in the balloon), and a round
// thumbnail of the same character for the sticker strip.

#include <cairo.h>

#include <stdexcept>
#include <string>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

struct Sticker {
  const char* key;     // picture names: sticker_balloon_<key>, sticker_thumb_<key>
  const char* source;  // the character or badge picture drawn into it
  Rgb colour;
};

const Sticker kStickers[] = {
    {"asin", "flavour_asin", Hex(0x7CCBF2)},         {"bebek", "animal_bebek", palette::kYellow},
    {"coklat", "flavour_cokelat", Hex(0xB57A52)},    {"gajah", "animal_gajah", palette::kBlue},
    {"ikan", "animal_ikan", palette::kOrange},       {"jagung", "flavour_jagungmanis", Hex(0xA5DB5C)},
    {"keju", "flavour_keju", Hex(0xFFB02E)},         {"kupukupu", "animal_kupukupu", palette::kPink},
    {"kurakura", "animal_kurakura", palette::kGreen}, {"manis", "flavour_manis", Hex(0xFF9DC4)},
    {"pizza", "flavour_pizza", Hex(0xF26A4B)},       {"sate", "flavour_sateayam", Hex(0xE98B3A)},
    {"stroberi", "flavour_stroberi", Hex(0xFF7A93)}, {"susu", "flavour_susu", Hex(0x8FC8F5)},
    {"pemo", "pemo", palette::kBiscuit},
};

const PictureRecipe& Find(const std::vector<PictureRecipe>& out, const std::string& name) {
  for (const auto& r : out)
    if (r.name == name) return r;
  throw std::logic_error("sticker source picture missing: " + name);
}

// Draws `source` (a square picture) into the box (x, y, size) of `c`.
void DrawInto(Canvas& c, const PictureRecipe& source, double x, double y, double size) {
  Canvas sub(source.width, source.height, c.Fonts());
  source.draw(sub);
  cairo_t* cr = c.cr();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / source.width, size / source.height);
  cairo_set_source_surface(cr, sub.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// 420 x 320: the balloon's body is the upper right, its tail points at the character.
void DrawStickerBalloon(Canvas& c, const Sticker& s, const PictureRecipe& source) {
  c.DesignSpace(420, 320);
  cairo_t* cr = c.cr();
  const Rgb ring = OutlineFor(s.colour);
  OutlinedGroup(cr,
                {
                    {[](cairo_t* k) {
                       cairo_new_sub_path(k);
                       cairo_move_to(k, 150, 196);
                       cairo_line_to(k, 214, 204);
                       cairo_curve_to(k, 186, 232, 156, 252, 118, 258);
                       cairo_curve_to(k, 140, 236, 150, 218, 150, 196);
                       cairo_close_path(k);
                     },
                     palette::kWhite},
                    {[](cairo_t* k) { RoundedRect(k, 74, 14, 330, 204, 78); }, palette::kWhite},
                },
                7, ring);
  // A band of the sticker's colour along the inside of the rim.
  cairo_new_path(cr);
  RoundedRect(cr, 86, 26, 306, 180, 68);
  Stroke(cr, Lighter(s.colour, 0.35), 6, 0.9);
  Gloss(cr, 170, 44, 62, 8, 0.6);
  DrawInto(c, source, 0, 168, 152);
  StandardShadow(c);
}

// 112 x 112: the character on a cream disc ringed in the sticker's colour, with a small
// speech balloon at the top right.
void DrawStickerThumb(Canvas& c, const Sticker& s, const PictureRecipe& source) {
  c.DesignSpace(112, 112);
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  Circle(cr, 56, 58, 48);
  FillOutline(cr, palette::kCream, 6, s.colour);
  DrawInto(c, source, 14, 18, 80);
  cairo_new_path(cr);
  RoundedRect(cr, 66, 4, 40, 26, 12);
  cairo_move_to(cr, 74, 26);
  cairo_line_to(cr, 70, 38);
  cairo_line_to(cr, 84, 28);
  FillOutline(cr, palette::kWhite, 3, OutlineFor(s.colour));
  for (int i = 0; i < 3; ++i) {
    cairo_new_path(cr);
    Circle(cr, 76 + i * 10, 17, 2.6);
    FillFlat(cr, OutlineFor(s.colour));
  }
  StandardShadow(c);
}

}  // namespace

void AddPhotoBoothPictures(std::vector<PictureRecipe>& out) {
  for (const Sticker& s : kStickers) {
    // Copies of the source recipes: `out` grows while these are added.
    const PictureRecipe source = Find(out, s.source);
    out.push_back({std::string("sticker_balloon_") + s.key, 420, 320,
                   std::string("speech-balloon sticker: ") + source.description +
                       " at the lower left of a white balloon ringed in its colour; the text goes inside",
                   false, [s, source](Canvas& c) { DrawStickerBalloon(c, s, source); }});
    out.push_back({std::string("sticker_thumb_") + s.key, 112, 112,
                   std::string("sticker-strip thumbnail: ") + source.description + " on a cream disc", false,
                   [s, source](Canvas& c) { DrawStickerThumb(c, s, source); }});
  }
}

}  // namespace artgen
