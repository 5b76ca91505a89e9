// HUD and interface pictures: hearts, timer, panels, buttons, status icons,
// page dots and the loading screen pieces.

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// Registers a set of drawing recipes: AddUiPictures appends them to `out`, and each holds a name,
// a size, a description and a closure that paints the picture on a canvas. Most closures clear the
// way with a design space, call one of the painters here on the cairo context and finish with
// StandardShadow; painters that write text take the whole canvas, because they need its fonts.
// Icons are functions over an IconPen, run twice by DrawIcon, and the button painters place them
// on their faces. The painters share nothing but the cairo context, so any dash, fill rule or
// transform one of them sets has to be put back before later shapes are drawn.
constexpr double kPi = std::numbers::pi;

// Icons are drawn twice: first every part in the outline colour and wider,
// then every part in white, so parts merge into one outlined glyph.
struct IconPen {
  cairo_t* cr;
  // True on the first of the two passes. Icons test it to hold back details that belong on top of
  // the white glyph.
  bool outlinePass;
  Rgb outline;
  Rgb fill;
  // Width of the outline that stays visible on each side of a shape, in the icon's 100-unit box,
  // so it shrinks with the icon: 6 at an icon size of 64 comes out as 3.84.
  double border;

  // Paints the current path and uses it up, so each part of an icon needs its own path and its own
  // call.
  void Fill() const {
    if (outlinePass) {
      SetColour(cr, outline);
      // A stroke is centred on the path, so half of it falls inside the shape, where the second
      // pass covers it. Doubling the width leaves exactly `border` showing outside.
      cairo_set_line_width(cr, 2 * border);
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
    } else {
      SetColour(cr, fill);
      cairo_fill(cr);
    }
  }
  // Strokes the current path as an open line. The outline pass is wider by one border on each
  // side: a line of 13 with border 6 is first stroked at 25, then at 13 on top.
  void Line(double width) const {
    SetColour(cr, outlinePass ? outline : fill);
    cairo_set_line_width(cr, outlinePass ? width + 2 * border : width);
    cairo_stroke(cr);
  }
};

using Icon = void (*)(const IconPen&);

// Draws an icon designed in a 100 x 100 box centred on the origin.
void DrawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb outline, double border = 6,
              Rgb fill = palette::kWhite) {
  // The saved state takes back the move and the scale, and also what an icon sets for itself, such
  // as the round joins of IconPlay.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Line widths are scaled along with the shapes, so an icon keeps its proportions at every size.
  cairo_scale(cr, size / 100, size / 100);
  // The outline pass must be complete before the white one starts. Finishing the parts one by one
  // would leave dark seams where they overlap.
  icon({cr, true, outline, fill, border});
  icon({cr, false, outline, fill, border});
  cairo_restore(cr);
}

void IconPlay(const IconPen& p) {
  // A triangle with rounded corners: the path is filled and also stroked
  // thickly with round joins, in both passes, so the outline keeps its width.
  constexpr double kRounding = 10;
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -24, -34);
  cairo_line_to(p.cr, 34, 0);
  cairo_line_to(p.cr, -24, 34);
  cairo_close_path(p.cr);
  cairo_set_line_join(p.cr, CAIRO_LINE_JOIN_ROUND);
  // Fill() is not used here because its white pass does not stroke, and the corners are rounded by
  // that stroke.
  SetColour(p.cr, p.outlinePass ? p.outline : p.fill);
  // The white stroke of 10 reaches 5 beyond the triangle; the outline stroke of 10 + 2 * 6 = 22
  // reaches 11. The difference is the usual border of 6.
  cairo_set_line_width(p.cr, p.outlinePass ? kRounding + 2 * p.border : kRounding);
  cairo_stroke_preserve(p.cr);
  cairo_fill(p.cr);
}

void IconHome(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -44, -2);
  cairo_line_to(p.cr, 0, -42);
  cairo_line_to(p.cr, 44, -2);
  cairo_close_path(p.cr);
  p.Fill();
  cairo_new_path(p.cr);
  RoundedRect(p.cr, -30, -10, 60, 50, 6);
  p.Fill();
  // The door waits for the white pass, since a door painted in the outline pass would be covered
  // by the white wall.
  if (!p.outlinePass) {
    cairo_new_path(p.cr);
    RoundedRect(p.cr, -10, 10, 20, 30, 5);
    SetColour(p.cr, p.outline, 0.85);
    cairo_fill(p.cr);
  }
}

void IconRetry(const IconPen& p) {
  // Three quarters of a circle, clockwise, ending in an arrowhead on its tangent.
  constexpr double kR = 28;
  // Angles grow clockwise on screen because y points down. The arc starts about 29 degrees past
  // the top and runs 270 degrees, which leaves the gap at the upper left for the arrowhead.
  const double a0 = -kPi / 2 + 0.5;
  const double a1 = a0 + 1.5 * kPi;
  cairo_new_path(p.cr);
  cairo_arc(p.cr, 0, 2, kR, a0, a1);
  p.Line(13);
  // End point of the arc, about (-24.6, -11.4). The direction of travel there is about (0.48,
  // -0.88), up and to the right, so the tip 20 units further on lands near (-15, -29).
  const double px = kR * std::cos(a1), py = 2 + kR * std::sin(a1);
  const double tx = -std::sin(a1), ty = std::cos(a1);  // direction of travel
  const double nx = std::cos(a1), ny = std::sin(a1);   // outward normal
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, px + tx * 20, py + ty * 20);
  // The two base corners sit 19 to each side of the arc's end and 4 behind it, so the head
  // overlaps the line instead of merely touching it.
  cairo_line_to(p.cr, px + nx * 19 - tx * 4, py + ny * 19 - ty * 4);
  cairo_line_to(p.cr, px - nx * 19 - tx * 4, py - ny * 19 - ty * 4);
  cairo_close_path(p.cr);
  p.Fill();
}

void IconTrophy(const IconPen& p) {
  // The handles come first so that the cup, filled after them, hides their inner ends.
  cairo_new_path(p.cr);
  cairo_arc(p.cr, -28, -18, 14, kPi * 0.5, kPi * 1.5);
  // Without a new sub-path cairo would join the end of the left handle to the start of the right
  // one with a straight line.
  cairo_new_sub_path(p.cr);
  cairo_arc(p.cr, 28, -18, 14, -kPi * 0.5, kPi * 0.5);
  p.Line(8);
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -30, -38);
  cairo_line_to(p.cr, 30, -38);
  cairo_curve_to(p.cr, 30, -4, 18, 10, 0, 12);
  cairo_curve_to(p.cr, -18, 10, -30, -4, -30, -38);
  cairo_close_path(p.cr);
  p.Fill();
  cairo_new_path(p.cr);
  cairo_rectangle(p.cr, -7, 8, 14, 18);
  p.Fill();
  cairo_new_path(p.cr);
  RoundedRect(p.cr, -24, 24, 48, 16, 5);
  p.Fill();
  // The star is gold on the white cup, so it can only be painted once the cup has had its white
  // pass.
  if (!p.outlinePass) {
    cairo_new_path(p.cr);
    Star(p.cr, 0, -16, 12, 5, 5);
    SetColour(p.cr, palette::kGold);
    cairo_fill(p.cr);
  }
}

void IconBack(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -40, 0);
  cairo_line_to(p.cr, -4, -34);
  cairo_line_to(p.cr, -4, -14);
  cairo_line_to(p.cr, 38, -14);
  cairo_line_to(p.cr, 38, 14);
  cairo_line_to(p.cr, -4, 14);
  cairo_line_to(p.cr, -4, 34);
  cairo_close_path(p.cr);
  p.Fill();
}

void IconNext(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -12, -30);
  cairo_line_to(p.cr, 18, 0);
  cairo_line_to(p.cr, -12, 30);
  // An open path, stroked and not closed, gives a chevron; closing it would add a third side.
  p.Line(18);
}

void IconPrevious(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, 12, -30);
  cairo_line_to(p.cr, -18, 0);
  cairo_line_to(p.cr, 12, 30);
  p.Line(18);
}

// Shared by both sound icons. It runs in whichever pass the pen is in, so the icon must call it
// from each of its own passes.
void SpeakerBody(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -40, -14);
  cairo_line_to(p.cr, -22, -14);
  cairo_line_to(p.cr, 2, -36);
  cairo_line_to(p.cr, 2, 36);
  cairo_line_to(p.cr, -22, 14);
  cairo_line_to(p.cr, -40, 14);
  cairo_close_path(p.cr);
  p.Fill();
}

void IconSoundOn(const IconPen& p) {
  SpeakerBody(p);
  // Two waves around a point just right of the cone, each reaching 0.75 radians, about 43 degrees,
  // above and below the horizontal.
  for (double r : {18.0, 34.0}) {
    cairo_new_path(p.cr);
    cairo_arc(p.cr, 4, 0, r, -0.75, 0.75);
    p.Line(8);
  }
}

void IconSoundOff(const IconPen& p) {
  SpeakerBody(p);
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, 16, -14);
  cairo_line_to(p.cr, 42, 14);
  // The second move_to starts a separate stroke within the same path, so one Line call draws both
  // arms of the cross and their outlines merge.
  cairo_move_to(p.cr, 42, -14);
  cairo_line_to(p.cr, 16, 14);
  p.Line(9);
}

void IconMusic(const IconPen& p) {
  cairo_new_path(p.cr);
  Ellipse(p.cr, -20, 26, 14, 11, -0.4);
  p.Fill();
  cairo_new_path(p.cr);
  Ellipse(p.cr, 26, 16, 14, 11, -0.4);
  p.Fill();
  cairo_new_path(p.cr);
  // One path makes both stems and the top edge: up from the left note, across, and down to the
  // right note.
  cairo_move_to(p.cr, -8, 24);
  cairo_line_to(p.cr, -8, -30);
  cairo_line_to(p.cr, 38, -40);
  cairo_line_to(p.cr, 38, 14);
  p.Line(8);
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -8, -26);
  cairo_line_to(p.cr, 38, -36);
  p.Line(14);
}

// Meant to lie over another icon: as DrawIcon's second icon it gets its own two passes, so its
// outline also crosses the glyph beneath.
void IconSlash(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, -38, -38);
  cairo_line_to(p.cr, 38, 38);
  p.Line(10);
}

void IconCamera(const IconPen& p) {
  cairo_new_path(p.cr);
  RoundedRect(p.cr, -18, -36, 36, 16, 5);
  p.Fill();
  cairo_new_path(p.cr);
  RoundedRect(p.cr, -42, -26, 84, 60, 12);
  p.Fill();
  // The lens is built from dark, then blue, then a highlight, each smaller than the last. All of
  // it sits on the white body and so has to follow it in the second pass.
  if (!p.outlinePass) {
    cairo_new_path(p.cr);
    Circle(p.cr, 0, 4, 20);
    SetColour(p.cr, p.outline);
    cairo_fill(p.cr);
    cairo_new_path(p.cr);
    Circle(p.cr, 0, 4, 13);
    SetColour(p.cr, palette::kSky);
    cairo_fill(p.cr);
    Gloss(p.cr, -4, 0, 4, 3, 0.9);
  }
}

void IconPlus(const IconPen& p) {
  cairo_new_path(p.cr);
  cairo_move_to(p.cr, 0, -30);
  cairo_line_to(p.cr, 0, 30);
  cairo_move_to(p.cr, -30, 0);
  cairo_line_to(p.cr, 30, 0);
  p.Line(18);
}

void IconWifi(const IconPen& p) {
  // Arcs around (0, 30) from about -140 to -40 degrees, the upward-facing part of the circle,
  // fanning out above the dot.
  for (double r : {22.0, 40.0}) {
    cairo_new_path(p.cr);
    cairo_arc(p.cr, 0, 30, r, -kPi * 0.78, -kPi * 0.22);
    p.Line(9);
  }
  cairo_new_path(p.cr);
  Circle(p.cr, 0, 28, 7);
  p.Fill();
}

// ------------------------------------------------------------- buttons

// A raised round button: a darker lip under a glossy face.
void RoundButton(cairo_t* cr, double size, Rgb colour, Icon icon, Icon extra = nullptr) {
  // All measures are fractions of `size`. At 128 the radius is about 55 and the lip 6.4; the lower
  // disc is centred at 70.4 and the face at 61.4, so about 9 of the darker disc shows below the
  // face.
  const double c = size / 2;
  const double r = size * 0.43;
  const double lip = size * 0.05;
  const Rgb line = OutlineFor(colour);
  cairo_new_path(cr);
  Circle(cr, c, c + lip, r);
  FillOutline(cr, Darker(colour, 0.25), size * 0.035, line);
  cairo_new_path(cr);
  Circle(cr, c, c - lip * 0.4, r);
  FillOutline(cr, colour, size * 0.035, line);
  Gloss(cr, c, c - r * 0.55, r * 0.6, r * 0.22, 0.35);
  // The icon is centred on the raised face and not on the picture, so it must use the same
  // vertical offset as the face.
  DrawIcon(cr, icon, c, c - lip * 0.4, size * 0.5, line, 6);
  // The optional second icon is drawn after the first is finished, a little larger and in red,
  // which is how the struck-through note is made.
  if (extra) DrawIcon(cr, extra, c, c - lip * 0.4, size * 0.56, line, 5, palette::kRed);
}

// A raised pill button, w x h, optionally pressed (lip pushed in).
void PillButton(cairo_t* cr, double w, double h, Rgb colour, bool pressed) {
  // At a height of 120, raised means a top of 7.2 and a lip of 10.8; pressed means a top of 16.8
  // and a lip of 3.6.
  const double lip = pressed ? h * 0.03 : h * 0.09;
  const double top = pressed ? h * 0.14 : h * 0.06;
  const double x = w * 0.03;
  const double bw = w - 2 * x;
  // The bottom of the face is top + bh = 0.88 * h in both states, 105.6 for a height of 120.
  // Pressing therefore lowers the top edge and thins the lip while the lower edge of the face
  // stays put.
  const double bh = h - top - h * 0.12;
  const Rgb line = OutlineFor(colour);
  const Rgb face = pressed ? Darker(colour, 0.08) : colour;
  cairo_new_path(cr);
  // A corner radius of half the height makes the ends full half circles.
  RoundedRect(cr, x, top + lip, bw, bh, bh / 2);
  FillOutline(cr, Darker(colour, 0.28), h * 0.045, line);
  cairo_new_path(cr);
  RoundedRect(cr, x, top, bw, bh, bh / 2);
  FillOutline(cr, face, h * 0.045, line);
  Gloss(cr, w / 2, top + bh * 0.24, bw * 0.4, bh * 0.12, pressed ? 0.25 : 0.4);
}

void LabelledButton(Canvas& c, Rgb colour, Icon icon, const char* label) {
  cairo_t* cr = c.cr();
  // Sizes follow the canvas, so the layout adapts to the size given in the recipe.
  const double w = c.Width(), h = c.Height();
  PillButton(cr, w, h, colour, false);
  // Repeats the face geometry of a raised PillButton, a top of 0.06 * h and a bottom margin of
  // 0.12 * h, to find the middle of the face. For a height of 140 that is 8.4 + 57.4 = 65.8. If
  // those fractions change in PillButton, they must change here too, or the icon and label drift
  // off centre.
  const double bh = h - h * 0.06 - h * 0.12;
  const double cy = h * 0.06 + bh / 2;
  const Rgb line = OutlineFor(colour);
  DrawIcon(cr, icon, w * 0.22, cy, bh * 0.62, line, 7);
  Text(cr, label, w * 0.58, cy, {c.Fonts().Bold(), bh * 0.48, palette::kWhite, line, bh * 0.08, w * 0.56});
}

// ------------------------------------------------------------- HUD icons

void DrawLife(cairo_t* cr, bool on) {
  const Rgb colour = on ? Hex(0xF4435B) : Hex(0xC9C1BC);
  cairo_new_path(cr);
  Heart(cr, 64, 66, 108);
  FillOutline(cr, colour, 5);
  // Both states use the same outer heart, so swapping the pictures does not shift the outline;
  // only the colour and the inside differ.
  if (on) {
    Gloss(cr, 38, 44, 13, 8, 0.6, -0.6);
    Gloss(cr, 30, 60, 4, 4, 0.5);
  } else {
    // A hollow look: the heart's inside recessed.
    cairo_new_path(cr);
    Heart(cr, 64, 64, 76);
    FillFlat(cr, Hex(0xB3ABA6), 0.7);
  }
}

void DrawTimer(cairo_t* cr) {
  const Rgb rim = palette::kDeepOrange;
  cairo_new_path(cr);
  RoundedRect(cr, 54, 8, 20, 18, 5);
  FillOutline(cr, rim, 4);
  cairo_new_path(cr);
  RoundedRect(cr, 92, 22, 16, 14, 4);
  cairo_save(cr);
  cairo_new_path(cr);
  // The knob's path is laid out around the origin, then turned and moved into place. cairo does
  // not keep the path in the saved state, so it survives the restore and is painted by the
  // FillOutline after it.
  cairo_translate(cr, 100, 30);
  cairo_rotate(cr, 0.8);
  RoundedRect(cr, -8, -7, 16, 14, 4);
  cairo_restore(cr);
  FillOutline(cr, rim, 4);
  cairo_new_path(cr);
  Circle(cr, 64, 72, 50);
  FillOutline(cr, rim, 5);
  cairo_new_path(cr);
  Circle(cr, 64, 72, 39);
  FillShaded(cr, palette::kCream, 0.3);
  cairo_new_path(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6;
    // Every third mark, at the quarter positions, starts at 29 instead of 33 and so is longer. All
    // end at 36, inside the cream dial of radius 39.
    const double r0 = i % 3 == 0 ? 29 : 33;
    cairo_move_to(cr, 64 + r0 * std::cos(a), 72 + r0 * std::sin(a));
    cairo_line_to(cr, 64 + 36 * std::cos(a), 72 + 36 * std::sin(a));
  }
  Stroke(cr, palette::kInk, 3);
  // A pie of the time gone, then the hand.
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 72);
  // From the top of the dial clockwise to 36 degrees below the horizontal: 126 degrees, or 35
  // percent of a turn. cairo adds the line from the centre to the start of the arc.
  cairo_arc(cr, 64, 72, 26, -kPi / 2, kPi * 0.2);
  cairo_close_path(cr);
  FillFlat(cr, palette::kOrange, 0.45);
  cairo_new_path(cr);
  cairo_move_to(cr, 64, 72);
  // Uses the same angle as the end of the pie; change both together or the hand leaves the edge of
  // the elapsed part.
  cairo_line_to(cr, 64 + 24 * std::cos(kPi * 0.2), 72 + 24 * std::sin(kPi * 0.2));
  Stroke(cr, palette::kInk, 5);
  cairo_new_path(cr);
  Circle(cr, 64, 72, 5);
  FillFlat(cr, palette::kInk);
  Gloss(cr, 46, 46, 14, 6, 0.5, -0.6);
}

void DrawEnergy(cairo_t* cr) {
  cairo_new_path(cr);
  Circle(cr, 64, 64, 54);
  FillOutline(cr, palette::kTeal, 5);
  cairo_new_path(cr);
  cairo_move_to(cr, 72, 14);
  cairo_line_to(cr, 36, 72);
  cairo_line_to(cr, 62, 72);
  cairo_line_to(cr, 54, 114);
  cairo_line_to(cr, 94, 52);
  cairo_line_to(cr, 68, 52);
  cairo_close_path(cr);
  FillOutline(cr, palette::kYellow, 5, OutlineFor(palette::kOrange));
  Gloss(cr, 40, 36, 14, 7, 0.4, -0.6);
}

void DrawStatus(cairo_t* cr, bool online) {
  const Rgb colour = online ? palette::kGreen : Hex(0xA9A39E);
  cairo_new_path(cr);
  Circle(cr, 48, 48, 42);
  FillOutline(cr, colour, 4);
  Gloss(cr, 48, 22, 22, 7, 0.35);
  DrawIcon(cr, IconWifi, 48, 42, 58, OutlineFor(colour), 5);
  // The offline slash follows the wifi sign so that it lies across it.
  if (!online) DrawIcon(cr, IconSlash, 48, 48, 58, Hex(0x7A1F1F), 4, palette::kRed);
}

void DrawPageDot(cairo_t* cr, bool on) {
  cairo_new_path(cr);
  Circle(cr, 16, 16, on ? 12 : 9);
  if (on) {
    FillOutline(cr, palette::kOrange, 3);
    Gloss(cr, 13, 11, 4, 2.5, 0.6);
  } else {
    FillOutline(cr, Hex(0xE4DED6), 3, Hex(0xA59C92));
  }
}

void DrawSpinner(cairo_t* cr) {
  constexpr int kDots = 10;
  for (int i = 0; i < kDots; ++i) {
    // The angle divides by the number of dots, 36 degrees apart from the top clockwise, so the
    // last dot does not fall on the first.
    const double a = -kPi / 2 + i * 2 * kPi / kDots;
    // This divides by one less, so t runs from exactly 0 to exactly 1: the first dot has radius 6
    // and opacity 0.35, the last radius 12 and full opacity. It needs at least two dots.
    const double t = static_cast<double>(i) / (kDots - 1);
    cairo_new_path(cr);
    Circle(cr, 64 + 44 * std::cos(a), 64 + 44 * std::sin(a), 6 + 6 * t);
    SetColour(cr, Mix(palette::kYellow, palette::kDeepOrange, t), 0.35 + 0.65 * t);
    // The path is kept because the outline below strokes the same circle, at the same opacity.
    cairo_fill_preserve(cr);
    SetColour(cr, OutlineFor(palette::kOrange), 0.35 + 0.65 * t);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
}

// ------------------------------------------------------------- panels

void Card(cairo_t* cr, double x, double y, double w, double h, double r) {
  const Rgb border = palette::kOrange;
  cairo_new_path(cr);
  RoundedRect(cr, x, y, w, h, r);
  FillOutline(cr, palette::kCream, 8, OutlineFor(border));
  cairo_new_path(cr);
  RoundedRect(cr, x + 7, y + 7, w - 14, h - 14, r - 6);
  Stroke(cr, border, 6);
  cairo_new_path(cr);
  RoundedRect(cr, x + 20, y + 20, w - 40, h - 40, r - 14);
  SetColour(cr, palette::kBiscuitDark, 0.35);
  cairo_set_line_width(cr, 3);
  const double dash[] = {12, 10};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_stroke(cr);
  // The dash pattern stays set on the context; without this reset later strokes, such as the
  // outlines on the result panel, could come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void DrawScorePanel(cairo_t* cr) {
  cairo_new_path(cr);
  RoundedRect(cr, 40, 22, 348, 80, 40);
  FillOutline(cr, palette::kCream, 6, OutlineFor(palette::kOrange));
  cairo_new_path(cr);
  RoundedRect(cr, 48, 30, 332, 64, 32);
  Stroke(cr, palette::kOrange, 4, 0.7);
  cairo_new_path(cr);
  // The badge spans x from 10 to 106 and overlaps the left end of the pill, so text has to start
  // to the right of it.
  Circle(cr, 58, 62, 48);
  FillOutline(cr, palette::kOrange, 6);
  cairo_new_path(cr);
  Star(cr, 58, 64, 32, 14, 5);
  FillOutline(cr, palette::kYellow, 5, OutlineFor(palette::kOrange));
  Gloss(cr, 46, 50, 8, 5, 0.6, -0.5);
}

void DrawResultPanel(Canvas& c) {
  cairo_t* cr = c.cr();
  // The card starts at y = 70, leaving the ribbon, from y = 24 to 104, to straddle its top edge.
  Card(cr, 20, 70, 600, 770, 48);
  // Three stars across the top, the middle one raised.
  for (auto [x, y, s] : {std::tuple{200.0, 190.0, 46.0}, {320.0, 170.0, 58.0}, {440.0, 190.0, 46.0}}) {
    cairo_new_path(cr);
    Star(cr, x, y, s, s * 0.45, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillOutline(cr, palette::kGold, 6, OutlineFor(palette::kOrange));
    Gloss(cr, x - s * 0.2, y - s * 0.25, s * 0.2, s * 0.12, 0.55, -0.5);
  }
  // Header ribbon with the title.
  const Rgb band = palette::kDeepOrange;
  const Rgb line = OutlineFor(band);
  // One tail for each side, mirrored by the sign. On the left the inner end is at 80, the outer
  // edge at 8 and the notch at 34; on the right they are 560, 632 and 606.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    const double edge = side < 0 ? 8.0 : 632.0;
    cairo_move_to(cr, 320 + side * 240, 40);
    cairo_line_to(cr, edge, 40);
    cairo_line_to(cr, edge - side * 26, 72);
    cairo_line_to(cr, edge, 104);
    cairo_line_to(cr, 320 + side * 240, 104);
    cairo_close_path(cr);
    FillOutline(cr, Darker(band, 0.2), 6, line);
  }
  // The front band runs from x = 60 to 580 and is painted after the tails, so it hides their inner
  // ends. The tails reach 6 units lower, which makes them look folded behind it.
  cairo_new_path(cr);
  RoundedRect(cr, 60, 24, 520, 74, 22);
  FillOutline(cr, band, 6, line);
  Gloss(cr, 320, 38, 220, 7, 0.3);
  Text(cr, "Hasil Permainan", 320, 61, {c.Fonts().Bold(), 44, palette::kWhite, line, 8, 470});
  // Score slot.
  Text(cr, "Skor", 320, 292, {c.Fonts().Bold(), 40, palette::kDeepOrange, palette::kCream, 0, 400});
  cairo_new_path(cr);
  RoundedRect(cr, 120, 330, 400, 130, 36);
  FillShaded(cr, Hex(0xFBE3B6), 0.1);
  Stroke(cr, palette::kBiscuitDark, 5, 0.7);
  // A faint dark strip along the top inside edge makes the slot look sunk into the card.
  cairo_new_path(cr);
  RoundedRect(cr, 126, 336, 388, 20, 10);
  FillFlat(cr, palette::kBiscuitDark, 0.15);
}

void DrawSpeechBalloon(cairo_t* cr) {
  OutlinedGroup(cr,
                {
                    {[](cairo_t* c) {
                       cairo_new_sub_path(c);
                       // The tail's upper edge, from (70, 170) to (124, 176), lies inside the
                       // body, which reaches down to y = 194. The overlap lets the two shapes read
                       // as one balloon with no gap at the root.
                       cairo_move_to(c, 70, 170);
                       cairo_line_to(c, 124, 176);
                       cairo_curve_to(c, 104, 200, 80, 220, 42, 228);
                       cairo_curve_to(c, 64, 208, 70, 190, 70, 170);
                       cairo_close_path(c);
                     },
                     palette::kWhite},
                    {[](cairo_t* c) { RoundedRect(c, 14, 14, 292, 180, 70); }, palette::kWhite},
                },
                5, Hex(0x6B5A4E));
  Gloss(cr, 96, 42, 56, 9, 0.6);
}

void DrawPhotoFrame(Canvas& c) {
  cairo_t* cr = c.cr();
  // A biscuit-coloured border with scalloped inner edge; the middle stays clear.
  cairo_new_path(cr);
  // The full rectangle and the rounded window are put in one path so that they can be filled
  // together as a border.
  cairo_rectangle(cr, 0, 0, 720, 1280);
  RoundedRect(cr, 44, 44, 632, 1192, 60);
  // With the even-odd rule a point in the window lies inside two shapes and stays unpainted,
  // whichever way the shapes were traced.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  FillShaded(cr, palette::kBiscuit, 0.15);
  // The fill rule is part of the context's state, so cairo's default is put back for the shapes
  // that follow.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr);
  RoundedRect(cr, 44, 44, 632, 1192, 60);
  Stroke(cr, OutlineFor(palette::kBiscuit), 8);
  cairo_new_path(cr);
  RoundedRect(cr, 16, 16, 688, 1248, 80);
  Stroke(cr, palette::kBiscuitLight, 6, 0.8);
  // Dots along the top and bottom, 30 in from the edges and so within the 44-wide border; they run
  // from x = 80 to 649.8.
  for (int i = 0; i < 12; ++i) {
    for (const double y : {30.0, 1250.0}) {
      cairo_new_path(cr);
      Circle(cr, 80 + i * 51.8, y, 4);
      FillFlat(cr, palette::kBiscuitDark);
    }
  }
  // The same for the two sides, from y = 90 to 1190.4.
  for (int i = 0; i < 22; ++i) {
    for (const double x : {30.0, 690.0}) {
      cairo_new_path(cr);
      Circle(cr, x, 90 + i * 52.4, 4);
      FillFlat(cr, palette::kBiscuitDark);
    }
  }
  // Animal biscuits tucked into the corners.
  const struct {
    double x, y, angle;
    const char* animal;
  } corners[] = {{-6, -10, -0.3, "bebek"}, {600, -14, 0.35, "ikan"}, {-14, 1150, 0.25, "kurakura"},
                 {592, 1140, -0.3, "kupukupu"}};
  for (const auto& k : corners) {
    cairo_save(cr);
    // cairo applies the last transform to the points first: the biscuit's (128, 128) goes to the
    // origin, is scaled and turned there, then moved to (x + 64, y + 64). Each biscuit thus turns
    // about that point; the first one's lands at (58, 54).
    cairo_translate(cr, k.x + 64, k.y + 64);
    cairo_rotate(cr, k.angle);
    cairo_scale(cr, 0.55, 0.55);
    cairo_translate(cr, -128, -128);
    DrawAnimalBiscuit(cr, k.animal);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 290, 1166);
  cairo_scale(cr, 0.55, 0.55);
  DrawPemo(cr);
  cairo_restore(cr);
}

}  // namespace

void AddUiPictures(std::vector<PictureRecipe>& out) {
  // Wraps a painter that needs only the cairo context. A zero `dw` or `dh` means the design space
  // equals the picture size in that direction.
  auto add = [&out](std::string name, int w, int h, std::string description, std::function<void(cairo_t*)> draw,
                    double dw = 0, double dh = 0) {
    // Everything is captured by value because the closure is stored in `out` and outlives this
    // function's locals; a captured reference would dangle.
    out.push_back({std::move(name), w, h, std::move(description), false, [=](Canvas& c) {
                     c.DesignSpace(dw > 0 ? dw : w, dh > 0 ? dh : h);
                     draw(c.cr());
                     StandardShadow(c);
                   }});
  };
  // Holds `add` by reference, which is fine for a helper called only within this function; the
  // painter it passes on copies its values.
  auto round = [&add](std::string name, std::string description, Rgb colour, Icon icon, Icon extra = nullptr) {
    add(std::move(name), 128, 128, std::move(description),
        [colour, icon, extra](cairo_t* cr) { RoundButton(cr, 128, colour, icon, extra); });
  };
  // Bypasses `add` because LabelledButton needs the canvas for its fonts. The label is kept as a
  // bare pointer, so pass string literals, which live as long as the program.
  auto labelled = [&out](std::string name, std::string description, Rgb colour, Icon icon, const char* label) {
    out.push_back({std::move(name), 360, 140, std::move(description), false, [=](Canvas& c) {
                     LabelledButton(c, colour, icon, label);
                     StandardShadow(c);
                   }});
  };

  add("life_on", 128, 128, "glossy red heart, a life left", [](cairo_t* cr) { DrawLife(cr, true); });
  add("life_off", 128, 128, "pale grey hollow heart, a life lost", [](cairo_t* cr) { DrawLife(cr, false); });
  add("icon_timer", 128, 128, "orange stopwatch", DrawTimer);
  add("icon_energy", 128, 128, "yellow lightning bolt on a teal disc", DrawEnergy);
  add("score_panel", 400, 120, "cream pill with a star badge on the left; the score text goes in the free right part",
      DrawScorePanel);
  add("button", 360, 120, "blank orange pill button, raised (put the label on top)",
      [](cairo_t* cr) { PillButton(cr, 360, 120, palette::kOrange, false); });
  // The same size as the raised button, so one can replace the other without any change of layout.
  add("button_pressed", 360, 120, "the blank button pushed in",
      [](cairo_t* cr) { PillButton(cr, 360, 120, palette::kOrange, true); });
  labelled("button_play", "green play button with a triangle and \"Main\"", palette::kGreen, IconPlay, "Main");
  // out.back() is the picture pushed just before, so a greyed variant must stay directly after its
  // source. Inserting another picture between them would grey the wrong one.
  out.push_back(GreyedVariant(out.back(), "greyed play button, when play is not possible"));
  labelled("button_collect", "orange collect button with a plus and \"Ambil\"", palette::kOrange, IconPlus, "Ambil");
  out.push_back(GreyedVariant(out.back(), "greyed collect button, when nothing can be collected"));
  round("button_home", "round blue button with a house", palette::kBlue, IconHome);
  round("button_retry", "round green button with a circular arrow", palette::kGreen, IconRetry);
  round("button_leaderboard", "round gold button with a trophy", Hex(0xFFB62E), IconTrophy);
  round("button_back", "round red button with a left arrow", Hex(0xF2664B), IconBack);
  round("button_next", "round orange button with a right chevron", palette::kOrange, IconNext);
  out.push_back(GreyedVariant(out.back(), "greyed next button, at the last page"));
  round("button_previous", "round orange button with a left chevron", palette::kOrange, IconPrevious);
  out.push_back(GreyedVariant(out.back(), "greyed previous button, at the first page"));
  round("button_photo", "round pink button with a camera", Hex(0xF57AA6), IconCamera);
  round("button_sound_on", "round teal button with a sounding speaker", palette::kTeal, IconSoundOn);
  round("button_sound_off", "round grey button with a muted speaker", Hex(0xA9A39E), IconSoundOff);
  round("button_music_on", "round purple button with a music note", palette::kPurple, IconMusic);
  round("button_music_off", "round grey button with a struck-through music note", Hex(0xA9A39E), IconMusic,
        IconSlash);
  add("gauge_frame", 480, 64, "the bonus gauge's empty track: a dark rounded bar with a cream rim", [](cairo_t* cr) {
    cairo_new_path(cr);
    RoundedRect(cr, 6, 8, 468, 48, 24);
    FillOutline(cr, Hex(0x5A3A22), 6, palette::kCream);
  });
  // The same picture size as the frame, with the bar inset by a further 6 on every side, so
  // placing both at one position puts the filling inside the track.
  add("gauge_fill", 480, 64, "the bonus gauge's filling, drawn cut from the left: a glossy gold-to-orange bar",
      [](cairo_t* cr) {
        cairo_new_path(cr);
        RoundedRect(cr, 12, 14, 456, 36, 18);
        // The gradient spans x from 12 to 468, exactly the ends of the bar. Cutting the picture
        // from the left therefore reveals more orange as the gauge fills.
        cairo_pattern_t* g = cairo_pattern_create_linear(12, 0, 468, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.84, 0.25);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.45, 0.12);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // The context holds its own reference to the pattern, so this releases only the one
        // obtained on creation.
        cairo_pattern_destroy(g);
        Gloss(cr, 240, 22, 210, 5, 0.5);
      });
  add("panel", 600, 400, "cream rounded card with an orange border and a dashed inner seam",
      [](cairo_t* cr) { Card(cr, 12, 8, 576, 376, 44); });
  out.push_back({"result_panel", 640, 860,
                 "result card: \"Hasil Permainan\" ribbon, three stars, \"Skor\" over an empty score slot, room for "
                 "buttons below",
                 false, [](Canvas& c) {
                   DrawResultPanel(c);
                   StandardShadow(c);
                 }});
  add("status_online", 96, 96, "green disc with a wifi sign", [](cairo_t* cr) { DrawStatus(cr, true); });
  add("status_offline", 96, 96, "grey disc with a struck-through wifi sign",
      [](cairo_t* cr) { DrawStatus(cr, false); });
  add("page_dot_on", 32, 32, "orange page dot, the current page", [](cairo_t* cr) { DrawPageDot(cr, true); });
  add("page_dot_off", 32, 32, "small grey page dot, another page", [](cairo_t* cr) { DrawPageDot(cr, false); });
  add("speech_balloon", 320, 240, "white speech balloon with its tail at the lower left; the text goes inside",
      DrawSpeechBalloon);
  out.push_back({"photo_frame", 720, 1280,
                 "photo-booth frame: biscuit border with animal biscuits in the corners and Pemo at the bottom; "
                 "clear in the middle",
                 false, [](Canvas& c) {
                   c.DesignSpace(720, 1280);
                   DrawPhotoFrame(c);
                   StandardShadow(c);
                 }});
  add("loading_spinner", 128, 128, "ring of ten dots growing and darkening clockwise; rotate it to animate",
      DrawSpinner);
  add("badge_count", 64, 64, "orange round badge with a white rim; a count goes on it", [](cairo_t* cr) {
    cairo_new_path(cr);
    Circle(cr, 32, 32, 26);
    FillOutline(cr, palette::kDeepOrange, 5, palette::kWhite);
    Gloss(cr, 26, 20, 10, 5, 0.45);
  });
  add("recipe_row", 580, 216, "cream recipe row with a biscuit frame on the left for the power-up picture",
      [](cairo_t* cr) {
        cairo_new_path(cr);
        RoundedRect(cr, 6, 6, 568, 204, 30);
        FillOutline(cr, palette::kCream, 6, OutlineFor(palette::kBiscuit));
        cairo_new_path(cr);
        // The square frame ends at 194 both ways, which leaves the same gap of 16 to the card on
        // the left, top and bottom.
        RoundedRect(cr, 22, 22, 172, 172, 24);
        FillOutline(cr, palette::kBiscuitLight, 5, palette::kBiscuitDark);
      });
  // The energy bar's fill and the hollow pill behind it.
  auto bar = [](Rgb fill, Rgb outline, bool gloss) {
    // Returns the painter with copies of the arguments, since they are gone once `bar` returns.
    // The filled bar and its background share this one shape, so they line up when stacked.
    return [=](cairo_t* cr) {
      cairo_new_path(cr);
      RoundedRect(cr, 3, 3, 224, 34, 17);
      FillOutline(cr, fill, 4, outline);
      if (gloss) Gloss(cr, 115, 13, 95, 5, 0.4);
    };
  };
  add("energy_bar", 230, 40, "yellow-green energy bar, filled from the left", bar(palette::kGreen, palette::kLeaf, true));
  add("energy_bar_back", 230, 40, "empty energy bar: a dark hollow pill behind the filled bar",
      bar(palette::kChocolate, palette::kInk, false));
}

}  // namespace artgen
