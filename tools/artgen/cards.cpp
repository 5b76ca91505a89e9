// Cards are busy on purpose: a camera finds a card by its many small corners
// and blobs, so every card carries its own scatter of confetti (seeded by its
// name, so no two cards share one), a framed character in the middle, a name
// band and a different mark in each corner to tell its top from its bottom.

#include "cards.hpp"

#include <cairo-pdf.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <stdexcept>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWidth = int(kCardWidthMm * kCardPixelsPerMm);
constexpr int kHeight = int(kCardHeightMm * kCardPixelsPerMm);

// Mixes the text byte by byte, wrapping at 64 bits. Unlike std::hash, the result is the same with
// every standard library, so a card keeps its scatter wherever it is drawn. The unsigned char
// stops bytes above 127 from being sign-extended.
unsigned long long Seed(const std::string& text) {
  unsigned long long h = 1469598103934665603ULL;
  for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ULL;
  return h;
}

// Fourteen entries, matched by the 13.999 bound in Confetti; a change in length needs that bound
// changed too.
const Rgb kConfetti[] = {palette::kRed,  palette::kOrange, palette::kYellow, palette::kGreen,    palette::kTeal,
                         palette::kBlue, palette::kPurple, palette::kPink,   palette::kDeepBlue, palette::kLeaf,
                         palette::kChocolate, palette::kWhite, palette::kInk, palette::kGold};

// One random piece of confetti: a disc, ring, star, square, triangle or zig-zag.
void Confetti(cairo_t* cr, Random& rnd, double x, double y, double size, bool dark) {
  // The cast cuts the fraction off, so the index runs from 0 to 13. Colour, angle and kind are
  // drawn in this order from the shared generator; adding, dropping or swapping a draw changes all
  // the confetti that follows.
  const Rgb colour = kConfetti[std::size_t(rnd.Range(0, 13.999))];
  const Rgb edge = dark ? palette::kWhite : palette::kInk;
  const double angle = rnd.Range(0, 2 * kPi);
  // Gives 0 to 5, with 5 landing in the default branch as the zig-zag.
  const int kind = int(rnd.Range(0, 5.999));
  cairo_save(cr);
  // Moving first and rotating second turns the piece about its own centre, so the shapes below can
  // be written around the origin.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, angle);
  cairo_new_path(cr);
  switch (kind) {
    case 0: Circle(cr, 0, 0, size / 2); FillOutline(cr, colour, size * 0.12, edge); break;
    case 1:
      Circle(cr, 0, 0, size / 2);
      Stroke(cr, colour, size * 0.22);
      break;
    case 2: Star(cr, 0, 0, size * 0.6, size * 0.26, 5); FillOutline(cr, colour, size * 0.1, edge); break;
    case 3: RoundedRect(cr, -size / 2, -size / 2, size, size * 0.7, size * 0.1); FillOutline(cr, colour, size * 0.1, edge); break;
    case 4:
      cairo_move_to(cr, 0, -size * 0.55);
      cairo_line_to(cr, size * 0.5, size * 0.4);
      cairo_line_to(cr, -size * 0.5, size * 0.4);
      cairo_close_path(cr);
      FillOutline(cr, colour, size * 0.1, edge);
      break;
    default:
      cairo_move_to(cr, -size * 0.6, 0);
      // For size 10 the line starts at (-6, 0) and goes through (-3, -2.5), (0, 2.5), (3, -2.5)
      // and (6, 2.5).
      for (int i = 0; i < 4; ++i) cairo_line_to(cr, -size * 0.6 + (i + 1) * size * 0.3, (i % 2 ? 1 : -1) * size * 0.25);
      Stroke(cr, colour, size * 0.16);
      break;
  }
  cairo_restore(cr);
}

// A distinct mark per corner (1..4 dots on a disc), so a card never looks the same
// turned round.
void CornerMark(cairo_t* cr, double cx, double cy, int dots, Rgb fill, Rgb dot) {
  cairo_new_path(cr);
  Circle(cr, cx, cy, 26);
  FillOutline(cr, fill, 4, OutlineFor(fill));
  for (int i = 0; i < dots; ++i) {
    // Dots start at the top and go round clockwise in equal steps, as y points down: two dots sit
    // at top and bottom, four at top, right, bottom and left. A single dot gets radius 0 and sits
    // in the centre.
    const double a = -kPi / 2 + i * 2 * kPi / dots;
    const double r = dots == 1 ? 0 : 11;
    cairo_new_path(cr);
    Circle(cr, cx + r * std::cos(a), cy + r * std::sin(a), 6);
    FillFlat(cr, dot);
  }
}


}  // namespace

// The first string of a row serves as confetti seed, PNG file name, name in targets.json and small
// print on the card. Renaming a card therefore also redraws its background, and prints made
// earlier no longer match.
std::vector<CardDesign> AllCards() {
  return {
      {"ANIMAL_BEBEK_1", "animal_bebek", "BEBEK", Hex(0xFFE27A)},
      {"ANIMAL_GAJAH_1", "animal_gajah", "GAJAH", Hex(0xB9DAF7)},
      {"ANIMAL_IKAN_1", "animal_ikan", "IKAN", Hex(0x8ED8F0)},
      {"ANIMAL_KUPUKUPU_1", "animal_kupukupu", "KUPU-KUPU", Hex(0xF6C6E6)},
      {"ANIMAL_KURAKURA_1", "animal_kurakura", "KURA-KURA", Hex(0xC9EBA0)},
      {"FLAVOR_ASIN_1", "flavour_asin", "ASIN", Hex(0xC4E7FA)},
      {"FLAVOR_COKELAT_1", "flavour_cokelat", "COKELAT", Hex(0xE3C3A6)},
      {"FLAVOR_JAGUNGMANIS_1", "flavour_jagungmanis", "JAGUNG MANIS", Hex(0xDDF3A8)},
      {"FLAVOR_KEJU_1", "flavour_keju", "KEJU", Hex(0xFFD98A)},
      {"FLAVOR_MANIS_1", "flavour_manis", "MANIS", Hex(0xFFD0E4)},
      {"FLAVOR_PIZZA_1", "flavour_pizza", "PIZZA", Hex(0xF9B7A4)},
      {"FLAVOR_SATEAYAM_1", "flavour_sateayam", "SATE AYAM", Hex(0xF5C99B)},
      {"FLAVOR_STROBERI_1", "flavour_stroberi", "STROBERI", Hex(0xFFC2CE)},
      {"FLAVOR_SUSU_1", "flavour_susu", "SUSU", Hex(0xD3E9FB)},
      {"BISKUIT", "biscuit_pack", "BISKUIT", Hex(0xFFCF7A)},
      {"PEMO", "pemo", "PEMO", Hex(0xFFB870)},
      {"Card_Black_01", "coin_pemo", "BLACK", Hex(0x1E1A1C), true},
  };
}

// Paints from back to front, each layer covering the last. A single generator seeded by the card's
// name feeds every random choice, so the same card comes out alike each time, while one extra draw
// early on shifts everything after it.
void DrawCard(Canvas& c, const CardDesign& card) {
  c.DesignSpace(kWidth, kHeight);
  cairo_t* cr = c.cr();
  Random rnd(Seed(card.target));
  const Rgb ink = card.dark ? palette::kWhite : palette::kInk;

  // Background and its confetti, dense and of every size.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  FillFlat(cr, card.base);
  for (int i = 0; i < 650; ++i) {
    const Point p = rnd.In(10, kWidth - 10, 10, kHeight - 10);
    // Squaring favours small pieces: a draw of 0.5 gives 12 + 12.5 = 24.5 where an even spread
    // would give 37, and the largest come close to 62.
    const double size = 12 + std::pow(rnd.Range(0, 1), 2.0) * 50;
    Confetti(cr, rnd, p.x, p.y, size, card.dark);
  }

  // Frame.
  cairo_new_path(cr);
  // The 12 wide stroke is centred on this path, so it covers 8 to 20 units from the card's edge.
  RoundedRect(cr, 14, 14, kWidth - 28, kHeight - 28, 30);
  Stroke(cr, card.dark ? palette::kGold : palette::kBiscuitDark, 12);

  // Framed picture in the middle on a pale panel with its own stripes.
  const double px = 85, py = 120, ps = kWidth - 170;
  cairo_new_path(cr);
  RoundedRect(cr, px - 16, py - 16, ps + 32, ps + 32, 36);
  FillOutline(cr, card.dark ? Hex(0x3A3136) : palette::kCream, 8, card.dark ? palette::kGold : OutlineFor(card.base));
  cairo_save(cr);
  cairo_new_path(cr);
  // The clip lies 8 units inside the panel's edge, so stripes and small confetti can't run over
  // its outline.
  RoundedRect(cr, px - 8, py - 8, ps + 16, ps + 16, 30);
  cairo_clip(cr);
  // One tilt for the whole card keeps its stripes parallel.
  const double tilt = rnd.Range(-0.6, 0.6);
  // The stripes start far to the left and run past the right side, so the panel stays covered at
  // either extreme of the tilt; the clip trims the rest.
  for (int i = -12; i < 24; ++i) {
    cairo_new_path(cr);
    cairo_move_to(cr, px - 200 + i * 34, py - 20);
    cairo_line_to(cr, px - 200 + i * 34 + std::tan(tilt) * (ps + 40) + 120, py + ps + 20);
    Stroke(cr, Mix(card.base, card.dark ? palette::kPurple : palette::kWhite, 0.35), 11);
  }
  // Small confetti behind the picture, so its calm middle still has corners to find.
  for (int i = 0; i < 90; ++i) {
    const Point p = rnd.In(px, px + ps, py, py + ps);
    Confetti(cr, rnd, p.x, p.y, 10 + rnd.Range(0, 14), card.dark);
  }
  // Lifts the clip; otherwise the picture, name band and corner marks would be cut to the panel.
  cairo_restore(cr);
  PaintPicture(c, card.picture, px, py, ps);

  // Name band.
  const double by = py + ps + 46;
  cairo_new_path(cr);
  RoundedRect(cr, 50, by, kWidth - 100, 110, 24);
  const Rgb band = card.dark ? palette::kGold : Darker(card.base, 0.35);
  FillOutline(cr, band, 6, OutlineFor(band));
  Text(cr, card.label, kWidth / 2.0, by + 58, {c.Fonts().Bold(), 64, palette::kWhite, OutlineFor(band), 10, kWidth - 150.0});
  Text(cr, card.target, kWidth / 2.0, kHeight - 58, {c.Fonts().Bold(), 26, ink, card.dark ? palette::kInk : palette::kWhite, 5, kWidth - 200.0});

  // Corner marks: 1 dot top-left, then clockwise 2, 3, 4.
  const Rgb markFill = card.dark ? palette::kGold : palette::kWhite;
  const Rgb markDot = card.dark ? palette::kInk : Darker(card.base, 0.5);
  CornerMark(cr, 62, 62, 1, markFill, markDot);
  CornerMark(cr, kWidth - 62, 62, 2, markFill, markDot);
  CornerMark(cr, kWidth - 62, kHeight - 62, 3, markFill, markDot);
  CornerMark(cr, 62, kHeight - 62, 4, markFill, markDot);
}

// Writes one PNG per card, then targets.json, then the printable sheet. The sheet reads the PNGs
// back from disk, so they have to be written first. Existing files of the same names are replaced.
void WriteCards(const std::filesystem::path& dir, const FontBook& fonts) {
  std::filesystem::create_directories(dir);
  const std::vector<CardDesign> cards = AllCards();
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  std::vector<std::filesystem::path> files;
  for (const CardDesign& card : cards) {
    // A new canvas per card starts fully transparent and carries over no transform, clip or path.
    Canvas canvas(kWidth, kHeight, fonts);
    DrawCard(canvas, card);
    const std::string file = card.target + ".png";
    canvas.WritePng(dir / file);
    files.push_back(dir / file);
    // Three pairs that begin with a string become a JSON object, and the ordered type keeps the
    // keys as written here. Width is converted to metres, 63 mm to 0.063.
    list.push_back({{"name", card.target}, {"file", file}, {"width", kCardWidthMm / 1000.0}});
  }
  nlohmann::ordered_json doc = {{"targets", list}};
  std::ofstream out(dir / "targets.json", std::ios::binary | std::ios::trunc);
  out << doc.dump(2) << "\n";
  if (!out) throw std::runtime_error("cannot write " + (dir / "targets.json").string());

  // A4 portrait in points; 3 x 3 cards a page at their real size, with cut lines.
  constexpr double kPt = 72.0 / 25.4;
  constexpr double kPageW = 210 * kPt, kPageH = 297 * kPt;
  constexpr double kGap = 4 * kPt;
  const double cw = kCardWidthMm * kPt, ch = kCardHeightMm * kPt;
  // Across, 210 - 3 x 63 - 2 x 4 leaves 13 mm, so 6.5 mm on each side. Down, 16 + 3 x 88 + 2 x 4 =
  // 288 mm fits the 297 mm page.
  const double left = (kPageW - 3 * cw - 2 * kGap) / 2, top = 16 * kPt;
  cairo_surface_t* pdf = cairo_pdf_surface_create((dir / "cards.pdf").c_str(), kPageW, kPageH);
  // No creation date in the file, so the same cards give the same bytes.
  cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, "glintmask cards");
  cairo_t* cr = cairo_create(pdf);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Slots count row by row: card 5 goes to column 2 of row 1, and card 9 starts a new page at
    // slot 0. Seventeen cards make pages of nine and eight.
    const std::size_t slot = i % 9;
    if (slot == 0) {
      // Ends the page before, so the first card must skip it or the sheet would open with a blank
      // page.
      if (i > 0) cairo_show_page(cr);
      cairo_set_font_face(cr, fonts.Regular());
      cairo_set_font_size(cr, 9);
      // The cut lines leave the colour grey, so each page's heading has to set its ink again.
      SetColour(cr, palette::kInk);
      cairo_move_to(cr, left, 10 * kPt);
      cairo_show_text(cr, "glintmask cards - print at actual size (100%, no fit to page); each card 63 x 88 mm");
    }
    const double x = left + double(slot % 3) * (cw + kGap), y = top + double(slot / 3) * (ch + kGap);
    cairo_surface_t* png = cairo_image_surface_create_from_png(files[i].c_str());
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scaling by the PNG's own pixel size brings the card to its real measure whatever its
    // resolution.
    cairo_scale(cr, cw / cairo_image_surface_get_width(png), ch / cairo_image_surface_get_height(png));
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(png);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, cw, ch);
    cairo_set_line_width(cr, 0.3);
    SetColour(cr, palette::kGrey);
    cairo_stroke(cr);
  }
  // The loop ends a page only when another follows, so the last one is ended here.
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes out the rest of the file, so the status is read after it to catch late write
  // errors, and before destroy gives the surface up.
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + (dir / "cards.pdf").string());
}

}  // namespace artgen
