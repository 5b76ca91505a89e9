// The five animals and the mascot Pemo, each in a 256 x 256 design box.

#include <cmath>
#include <numbers>
#include <tuple>

#include "pictures.hpp"
#include "shapes.hpp"

namespace artgen {

namespace {

// Draws animal and mascot characters with cairo and registers each as a full-colour recipe
// followed by a greyed one. AddCharacterPictures hands Picture a name, a description and a draw
// function, and Picture stores a closure that paints once it is given a Canvas. The draw functions
// paint from back to front, so the order of their statements decides what covers what. They share
// cairo's single current path: cairo_new_path keeps earlier outlines out of a new shape, while
// clips and second strokes reuse the path on purpose. DrawPemoFace and DrawRoundBiscuit take a
// centre and radius and scale to them.
constexpr double kPi = std::numbers::pi;
constexpr double kLine = 5;  // outline width of characters, design units

const Rgb kDuckYellow = Hex(0xFFD43B);
const Rgb kBeak = Hex(0xFF8A2A);
const Rgb kElephant = Hex(0x93BDEB);
const Rgb kEarInside = Hex(0xFFB3C6);
const Rgb kFish = Hex(0xFF9338);
const Rgb kFin = Hex(0xFFC93C);
const Rgb kShell = Hex(0x4FAF4A);
const Rgb kShellPlate = Hex(0x8ED35A);
const Rgb kTurtleSkin = Hex(0xBEE37A);
const Rgb kWingUpper = Hex(0xFF8DB5);
const Rgb kWingLower = Hex(0xA97BE3);
const Rgb kButterflyBody = Hex(0x7D5BA6);

// Adds the character and its greyed twin for album cells not yet collected.
void Picture(std::vector<PictureRecipe>& out, std::string name, std::string description, void (*draw)(cairo_t*)) {
  // The closure copies draw, a plain function pointer, so the recipe can be run long after this
  // call has returned.
  out.push_back({std::move(name), 256, 256, std::move(description), false, [draw](Canvas& c) {
                   // Set before draw runs, because the draw functions use fixed coordinates in a
                   // 256-unit box.
                   c.DesignSpace(256, 256);
                   draw(c.cr());
                   StandardShadow(c);
                 }});
  // The argument is evaluated before push_back grows the vector, so out.back() here is still the
  // coloured recipe added just above. Adding anything between the two calls would grey the wrong
  // picture.
  out.push_back(GreyedVariant(out.back(), "greyed " + out.back().name + ", for an album cell not yet collected"));
}

}  // namespace

void DrawBebek(cairo_t* cr) {
  const Rgb line = OutlineFor(kDuckYellow);
  // Feet behind the body.
  for (double fx : {96.0, 140.0}) {
    // The feet are 22 units wide to each side, so they meet at x = 118, the body's centre. Their
    // centre height, y = 222, is about where the body's lower edge passes, so the body painted
    // next hides roughly the upper half.
    cairo_new_path(cr);
    Ellipse(cr, fx, 222, 22, 10);
    FillOutline(cr, kBeak, kLine);
  }
  OutlinedGroup(
      cr,
      {
          {[](cairo_t* c) {
             // Tail: a soft point rising at the back.
             cairo_new_sub_path(c);
             // Shapes in a group open a sub-path instead of calling cairo_new_path, so they add to
             // the path they are given and do not wipe it.
             cairo_move_to(c, 62, 150);
             cairo_curve_to(c, 40, 140, 28, 118, 34, 104);
             cairo_curve_to(c, 52, 112, 70, 120, 86, 128);
             cairo_close_path(c);
           },
           kDuckYellow},
          {[](cairo_t* c) { Ellipse(c, 118, 170, 82, 54); }, kDuckYellow},
          {[](cairo_t* c) { Circle(c, 160, 94, 52); }, kDuckYellow},
      },
      kLine, line);
  // Tuft.
  cairo_new_path(cr);
  cairo_move_to(cr, 152, 44);
  cairo_curve_to(cr, 150, 26, 166, 22, 170, 34);
  // A second move_to starts a separate strand, so one Stroke draws both without a line joining
  // them.
  cairo_move_to(cr, 160, 44);
  cairo_curve_to(cr, 164, 30, 180, 30, 180, 42);
  Stroke(cr, line, kLine);
  // Wing.
  cairo_new_path(cr);
  cairo_move_to(cr, 66, 160);
  cairo_curve_to(cr, 80, 132, 130, 132, 142, 160);
  cairo_curve_to(cr, 132, 194, 96, 200, 74, 186);
  // Cuts back in from the tip at (74, 186) to (96, 172) before the last curve returns to the
  // start, which leaves a notch between two feather tips.
  cairo_curve_to(cr, 86, 182, 92, 178, 96, 172);
  cairo_curve_to(cr, 84, 174, 72, 170, 66, 160);
  cairo_close_path(cr);
  FillOutline(cr, Hex(0xFFC21F), kLine, line);
  // Beak: upper and lower halves.
  cairo_new_path(cr);
  // The lower half goes first so that the upper one overlaps it where they meet, and the opposite
  // tilts set the two at an angle to each other.
  Ellipse(cr, 214, 112, 24, 9, 0.12);
  FillOutline(cr, Hex(0xF5731C), kLine);
  cairo_new_path(cr);
  Ellipse(cr, 212, 100, 28, 12, -0.08);
  FillOutline(cr, kBeak, kLine);
  Gloss(cr, 206, 95, 12, 4, 0.5, -0.08);
  Gloss(cr, 140, 70, 22, 12, 0.45, -0.5);
  Gloss(cr, 96, 140, 30, 10, 0.3, -0.2);
  Eye(cr, 176, 82, 11);
  Blush(cr, 164, 112, 12, 7);
}

void DrawGajah(cairo_t* cr) {
  const Rgb line = OutlineFor(kElephant);
  // Ears.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // Multiplying by side mirrors a shape about x = 128: the offset 72 gives centres at 56 and
    // 200. The tilt needs the same factor, or both ears would lean the same way.
    Ellipse(cr, 128 + side * 72, 112, 50, 58, side * 0.25);
    FillOutline(cr, kElephant, kLine, line);
    cairo_new_path(cr);
    Ellipse(cr, 128 + side * 76, 114, 32, 40, side * 0.25);
    FillShaded(cr, kEarInside, 0.1);
    // FillShaded leaves its path in place, as the clip in DrawIkan relies on, so the inner ear is
    // cleared here and not carried into the next step.
    cairo_new_path(cr);
  }
  OutlinedGroup(cr,
                {
                    {[](cairo_t* c) { RoundedRect(c, 86, 196, 32, 40, 14); }, kElephant},
                    {[](cairo_t* c) { RoundedRect(c, 138, 196, 32, 40, 14); }, kElephant},
                    {[](cairo_t* c) { Ellipse(c, 128, 192, 56, 40); }, kElephant},
                    {[](cairo_t* c) { Ellipse(c, 128, 114, 62, 58); }, kElephant},
                },
                kLine, line);
  // Toenails.
  for (double tx : {102.0, 154.0}) {
    // 102 and 154 are the centre lines of the two legs, which start at x = 86 and 138 and are 32
    // wide. Moving a leg means moving its nail too.
    cairo_new_path(cr);
    Ellipse(cr, tx, 230, 10, 4);
    FillFlat(cr, palette::kCream);
  }
  // Tusks beside the trunk.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // The root sits 18 units from the centre line, which is half the trunk's outlined width of 36,
    // so the trunk painted later borders it.
    cairo_move_to(cr, 128 + side * 18, 150);
    cairo_curve_to(cr, 128 + side * 26, 166, 128 + side * 38, 170, 128 + side * 44, 160);
    cairo_curve_to(cr, 128 + side * 36, 158, 128 + side * 30, 152, 128 + side * 28, 146);
    cairo_close_path(cr);
    FillOutline(cr, palette::kCream, 4, line);
  }
  // Trunk: a thick curve curling up at its tip, outlined by stroking twice.
  auto trunk = [](cairo_t* c) {
    cairo_new_path(c);
    cairo_move_to(c, 128, 132);
    cairo_curve_to(c, 126, 170, 130, 196, 152, 200);
    cairo_curve_to(c, 168, 202, 176, 190, 172, 178);
  };
  trunk(cr);
  // The dark stroke is 26 + 2 * 5 = 36 wide and the skin stroke over it is 26, which leaves 5
  // units of outline on each side. The trunk is an open curve, so it cannot be filled and outlined
  // like the closed shapes.
  Stroke(cr, line, 26 + 2 * kLine);
  trunk(cr);
  Stroke(cr, kElephant, 26);
  for (double t : {0.0, 1.0, 2.0}) {
    cairo_new_path(cr);
    // The creases lie at y = 152, 166 and 180. Their left ends move right by 2 each time and their
    // right ends by 3, following the trunk as it bends.
    const double y = 152 + t * 14;
    cairo_move_to(cr, 118 + t * 2, y);
    cairo_curve_to(cr, 124 + t * 2, y + 4, 132 + t * 3, y + 4, 138 + t * 3, y - 1);
    Stroke(cr, line, 3, 0.7);
  }
  // Hair tuft.
  cairo_new_path(cr);
  cairo_move_to(cr, 122, 58);
  cairo_curve_to(cr, 118, 44, 126, 38, 130, 46);
  cairo_move_to(cr, 132, 58);
  cairo_curve_to(cr, 134, 44, 144, 42, 144, 52);
  Stroke(cr, line, kLine);
  Gloss(cr, 104, 82, 24, 12, 0.4, -0.4);
  Eye(cr, 104, 114, 10);
  Eye(cr, 152, 114, 10);
  Blush(cr, 88, 136, 11, 7);
  Blush(cr, 168, 136, 11, 7);
}

void DrawIkan(cairo_t* cr) {
  const Rgb line = OutlineFor(kFish);
  // Tail and fins first so the body covers their roots.
  cairo_new_path(cr);
  // The upper and lower lobes mirror each other about y = 128: each control point has a partner
  // whose y adds up to 256, such as 104 and 152. Change them in pairs to keep the tail even.
  cairo_move_to(cr, 62, 128);
  cairo_curve_to(cr, 44, 104, 22, 82, 14, 88);
  cairo_curve_to(cr, 8, 110, 22, 124, 28, 128);
  cairo_curve_to(cr, 22, 132, 8, 146, 14, 168);
  cairo_curve_to(cr, 22, 174, 44, 152, 62, 128);
  cairo_close_path(cr);
  FillOutline(cr, kFin, kLine, line);
  cairo_new_path(cr);
  cairo_move_to(cr, 92, 82);
  cairo_curve_to(cr, 100, 46, 140, 40, 168, 66);
  cairo_curve_to(cr, 150, 70, 130, 76, 120, 82);
  cairo_close_path(cr);
  FillOutline(cr, kFin, kLine, line);
  cairo_new_path(cr);
  cairo_move_to(cr, 110, 176);
  cairo_curve_to(cr, 112, 196, 130, 204, 144, 198);
  cairo_curve_to(cr, 140, 188, 138, 180, 136, 174);
  cairo_close_path(cr);
  FillOutline(cr, kFin, kLine, line);

  auto body = [](cairo_t* c) {
    SmoothClosed(c, {{52, 128}, {84, 88}, {138, 72}, {190, 86}, {222, 122}, {204, 162}, {150, 184}, {92, 172}});
  };
  // The body helper only appends to the path, so each use of it needs a cairo_new_path first.
  cairo_new_path(cr);
  body(cr);
  FillShaded(cr, kFish);
  // White bands, clipped to the body.
  cairo_save(cr);
  // Clips to the body path that FillShaded left behind, and consumes it. The cairo_save above is
  // what allows the clip to be lifted afterwards.
  cairo_clip(cr);
  for (double bx : {102.0, 150.0}) {
    cairo_new_path(cr);
    // Both edges bow to the right by the same amount, so the band stays 20 units wide. For bx =
    // 102 the left edge runs from x = 92 to 104 at its middle and back. The ends at y = 60 and 200
    // lie beyond the body and are trimmed by the clip.
    cairo_move_to(cr, bx - 10, 60);
    cairo_curve_to(cr, bx + 6, 100, bx + 6, 150, bx - 10, 200);
    cairo_line_to(cr, bx + 10, 200);
    cairo_curve_to(cr, bx + 26, 150, bx + 26, 100, bx + 10, 60);
    cairo_close_path(cr);
    SetColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, line, 3.5);
  }
  cairo_restore(cr);
  cairo_new_path(cr);
  // The outline waits until the clip is gone, since the clip would cut off its outer half. Stroked
  // before the bands, it would be partly painted over by them.
  body(cr);
  Stroke(cr, line, kLine);
  // Side fin.
  cairo_new_path(cr);
  cairo_move_to(cr, 128, 136);
  cairo_curve_to(cr, 110, 128, 96, 140, 100, 156);
  cairo_curve_to(cr, 112, 158, 124, 150, 128, 136);
  cairo_close_path(cr);
  FillOutline(cr, kFin, 4, line);
  Gloss(cr, 150, 92, 26, 8, 0.45, -0.15);
  Eye(cr, 178, 112, 13);
  Blush(cr, 186, 140, 10, 6);
  Smile(cr, 206, 136, 9, 6, 4);
  // Bubbles.
  for (auto [x, y, r] : {std::tuple{226.0, 70.0, 9.0}, {238.0, 42.0, 6.0}, {222.0, 22.0, 4.0}}) {
    // The first entry's std::tuple sets the element type for the other entries, which are bare
    // braces.
    cairo_new_path(cr);
    Circle(cr, x, y, r);
    SetColour(cr, palette::kSky, 0.35);
    cairo_fill_preserve(cr);
    Stroke(cr, palette::kBlue, 2.5);
    // The highlight scales with the bubble and stays inside it: for r = 9 it sits 3.15 up and to
    // the left, with a radius of 2.7.
    Gloss(cr, x - r * 0.35, y - r * 0.35, r * 0.3, r * 0.3, 0.9);
  }
}

void DrawKupuKupu(cairo_t* cr) {
  const Rgb upperLine = OutlineFor(kWingUpper);
  const Rgb lowerLine = OutlineFor(kWingLower);
  for (int side : {-1, 1}) {
    // Lower wing, then upper wing over it.
    cairo_new_path(cr);
    // The wings reach in to about 10 units from the centre line. The body, 14 units to each side
    // and painted later, covers their roots and the gap between them.
    Ellipse(cr, 128 + side * 52, 176, 42, 36, side * -0.5);
    FillOutline(cr, kWingLower, kLine, lowerLine);
    cairo_new_path(cr);
    Circle(cr, 128 + side * 62, 184, 13);
    FillFlat(cr, palette::kYellow, 0.9);
    cairo_new_path(cr);
    // Writing 128.0 matters: an int computed from side would be a narrowing conversion inside the
    // braces and would not compile. The first point lands at x = 118 on the left and 138 on the
    // right.
    SmoothClosed(cr, {{128.0 + side * 10, 132}, {128.0 + side * 26, 74}, {128.0 + side * 74, 40},
                      {128.0 + side * 112, 62}, {128.0 + side * 106, 120}, {128.0 + side * 56, 148}});
    FillOutline(cr, kWingUpper, kLine, upperLine);
    cairo_new_path(cr);
    Circle(cr, 128 + side * 76, 84, 18);
    FillShaded(cr, palette::kYellow, 0.3);
    cairo_new_path(cr);
    Circle(cr, 128 + side * 96, 114, 9);
    FillFlat(cr, palette::kWhite, 0.9);
    cairo_new_path(cr);
    Circle(cr, 128 + side * 52, 120, 7);
    FillFlat(cr, palette::kWhite, 0.9);
    Gloss(cr, 128 + side * 58, 62, 16, 7, 0.45, side * -0.5);
  }
  // Antennae.
  for (int side : {-1, 1}) {
    cairo_new_path(cr);
    // The antennae start at y = 66, inside the head circle that is painted afterwards, so their
    // lower ends are hidden.
    cairo_move_to(cr, 128 + side * 8, 66);
    cairo_curve_to(cr, 128 + side * 12, 40, 128 + side * 24, 26, 128 + side * 36, 22);
    Stroke(cr, OutlineFor(kButterflyBody), 4);
    cairo_new_path(cr);
    Circle(cr, 128 + side * 38, 22, 7);
    FillOutline(cr, palette::kPink, 3.5);
  }
  OutlinedGroup(cr,
                {
                    {[](cairo_t* c) { RoundedRect(c, 114, 88, 28, 120, 14); }, kButterflyBody},
                    {[](cairo_t* c) { Circle(c, 128, 78, 28); }, Hex(0x9C7AC6)},
                },
                kLine, OutlineFor(kButterflyBody));
  for (double y : {118.0, 142.0, 166.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 118, y);
    cairo_curve_to(cr, 124, y + 4, 132, y + 4, 138, y);
    Stroke(cr, OutlineFor(kButterflyBody), 3, 0.6);
  }
  Gloss(cr, 118, 64, 10, 6, 0.5, -0.5);
  Eye(cr, 118, 78, 6.5);
  Eye(cr, 138, 78, 6.5);
  Blush(cr, 110, 92, 6, 4);
  Blush(cr, 146, 92, 6, 4);
  Smile(cr, 128, 92, 6, 4, 3);
}

void DrawKuraKura(cairo_t* cr) {
  const Rgb skinLine = OutlineFor(kTurtleSkin);
  const Rgb shellLine = OutlineFor(kShell);
  // Legs, tail and head behind the shell.
  OutlinedGroup(cr,
                {
                    {[](cairo_t* c) { Ellipse(c, 70, 188, 20, 24, 0.2); }, kTurtleSkin},
                    {[](cairo_t* c) { Ellipse(c, 166, 188, 20, 24, -0.2); }, kTurtleSkin},
                    {[](cairo_t* c) {
                       cairo_new_sub_path(c);
                       cairo_move_to(c, 40, 158);
                       cairo_curve_to(c, 24, 160, 16, 170, 14, 178);
                       cairo_curve_to(c, 26, 178, 40, 174, 50, 168);
                       cairo_close_path(c);
                     },
                     kTurtleSkin},
                    {[](cairo_t* c) {
                       cairo_new_sub_path(c);
                       // The neck: its upper end runs into the head circle, and its lower end,
                       // from (176, 158) to (186, 172), disappears under the rim drawn later.
                       cairo_move_to(c, 176, 158);
                       cairo_curve_to(c, 190, 146, 196, 138, 200, 128);
                       cairo_line_to(c, 214, 150);
                       cairo_curve_to(c, 206, 162, 196, 168, 186, 172);
                       cairo_close_path(c);
                     },
                     kTurtleSkin},
                    {[](cairo_t* c) { Circle(c, 206, 112, 34); }, kTurtleSkin},
                },
                kLine, skinLine);
  // Shell dome with its rim.
  auto dome = [](cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, 30, 164);
    cairo_curve_to(c, 30, 84, 76, 52, 118, 52);
    cairo_curve_to(c, 162, 52, 206, 84, 206, 164);
    cairo_close_path(c);
  };
  cairo_new_path(cr);
  dome(cr);
  FillShaded(cr, kShell, 0.15);
  cairo_save(cr);
  // As with the fish, this takes over the path FillShaded kept. The cairo_new_path calls inside
  // plate do not affect the clip.
  cairo_clip(cr);
  // Plates: a central hexagon and its neighbours, clipped to the dome.
  auto plate = [&](double cx, double cy, double r) {
    cairo_new_path(cr);
    std::vector<Point> pts;
    for (int i = 0; i < 6; ++i) {
      // Corners lie at 30, 90, 150 degrees and so on, giving a hexagon with a point at top and
      // bottom. The factor 0.85 flattens it: for plate(118, 112, 30) the bottom point is at y =
      // 112 + 25.5 = 137.5.
      const double a = kPi / 6 + i * kPi / 3;
      pts.push_back({cx + r * std::cos(a), cy + r * 0.85 * std::sin(a)});
    }
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (const Point& p : pts) cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    FillShaded(cr, kShellPlate, 0.2);
    // Outlines the same hexagon, so it depends on FillShaded having kept the path.
    Stroke(cr, shellLine, 4);
  };
  // The plates are placed evenly about x = 118, the middle of the dome. The central one ends near
  // x = 92 and its left neighbour near 88.5, so their 4-unit borders just meet.
  plate(118, 112, 30);
  plate(66, 128, 26);
  plate(170, 128, 26);
  plate(92, 68, 24);
  plate(144, 68, 24);
  cairo_restore(cr);
  Gloss(cr, 86, 80, 26, 10, 0.35, -0.5);
  cairo_new_path(cr);
  dome(cr);
  // Stroked after the restore so that the clip does not cut the line to half its width.
  Stroke(cr, shellLine, kLine);
  cairo_new_path(cr);
  // Spans y = 156 to 178 and so covers the dome's flat base at y = 164, along with the parts of
  // the neck and tail that end there.
  RoundedRect(cr, 22, 156, 192, 22, 11);
  FillOutline(cr, Hex(0xF6D36B), kLine, shellLine);
  // Places six studs, at x = 46, 74, 102, 130, 158 and 186. These steps are exact in a double, so
  // the count cannot drift through rounding.
  for (double x = 46; x < 200; x += 28) {
    cairo_new_path(cr);
    Circle(cr, x, 167, 3.5);
    FillFlat(cr, Hex(0xD9A93A));
  }
  Gloss(cr, 196, 94, 12, 7, 0.45, -0.5);
  Eye(cr, 214, 106, 9.5);
  Blush(cr, 214, 128, 9, 5);
  Smile(cr, 226, 124, 8, 5, 3.5);
}

void DrawPemoFace(cairo_t* cr, double cx, double cy, double r) {
  // Offsets and sizes are all fractions of r, so the face keeps its proportions. With DrawPemo's
  // centre (128, 132) and r = 80, the eyes are at x = 99.2 and 156.8, y = 122.4, with size 13.6.
  Eye(cr, cx - r * 0.36, cy - r * 0.12, r * 0.17);
  Eye(cr, cx + r * 0.36, cy - r * 0.12, r * 0.17);
  Blush(cr, cx - r * 0.6, cy + r * 0.18, r * 0.15, r * 0.09);
  Blush(cr, cx + r * 0.6, cy + r * 0.18, r * 0.15, r * 0.09);
  OpenSmile(cr, cx, cy + r * 0.16, r * 0.3, r * 0.26);
}

void DrawRoundBiscuit(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  Scalloped(cr, cx, cy, r, 14, r * 0.07);
  // The lower limit keeps the outline visible on small biscuits: r * 0.05 falls below 2 once r is
  // under 40, and the width then stays at 2.
  FillOutline(cr, palette::kBiscuit, std::max(2.0, r * 0.05), OutlineFor(palette::kBiscuit));
  cairo_new_path(cr);
  Circle(cr, cx, cy, r * 0.8);
  Stroke(cr, palette::kBiscuitLight, std::max(1.5, r * 0.05), 0.8);
  for (int i = 0; i < 8; ++i) {
    // The half step of kPi / 8 puts the dots at 22.5, 67.5 degrees and so on, so none lies
    // straight above, below or beside the centre.
    const double a = i * kPi / 4 + kPi / 8;
    cairo_new_path(cr);
    Circle(cr, cx + r * 0.62 * std::cos(a), cy + r * 0.62 * std::sin(a), r * 0.05);
    FillFlat(cr, palette::kBiscuitDark);
  }
}

void DrawPemo(cairo_t* cr) {
  const Rgb line = OutlineFor(palette::kBiscuit);
  // Arms and feet behind the biscuit body.
  OutlinedGroup(cr,
                {
                    {[](cairo_t* c) { Ellipse(c, 30, 104, 16, 24, -0.7); }, palette::kBiscuit},
                    {[](cairo_t* c) { Ellipse(c, 226, 148, 16, 24, 0.4); }, palette::kBiscuit},
                    {[](cairo_t* c) { Ellipse(c, 96, 232, 26, 14); }, palette::kDeepOrange},
                    {[](cairo_t* c) { Ellipse(c, 160, 232, 26, 14); }, palette::kDeepOrange},
                },
                kLine, line);
  cairo_new_path(cr);
  Scalloped(cr, 128, 124, 102, 16, 7);
  FillOutline(cr, palette::kBiscuit, kLine, line);
  // Raised inner plate of the biscuit.
  cairo_new_path(cr);
  Circle(cr, 128, 124, 82);
  FillShaded(cr, palette::kBiscuitLight, 0.25);
  // Reuses the circle that FillShaded left as the current path.
  Stroke(cr, palette::kBiscuitDark, 3, 0.5);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6 + kPi / 12;
    cairo_new_path(cr);
    // A radius of 92 is midway between the inner plate at 82 and the biscuit's nominal edge at
    // 102, so the dots sit in the middle of the rim.
    Circle(cr, 128 + 92 * std::cos(a), 124 + 92 * std::sin(a), 3.5);
    FillFlat(cr, palette::kBiscuitDark);
  }
  Gloss(cr, 92, 70, 30, 13, 0.45, -0.6);
  // The face is centred 8 units below the biscuit's own centre at y = 124.
  DrawPemoFace(cr, 128, 132, 80);
}

void AddCharacterPictures(std::vector<PictureRecipe>& out) {
  // The album entries of kCollectables in pictures_economy.cpp repeat these names and are passed
  // to PaintPicture, so a renamed picture must be renamed there as well.
  Picture(out, "animal_bebek", "Bebek, the yellow duck, facing right", DrawBebek);
  Picture(out, "animal_gajah", "Gajah, the blue elephant, facing the viewer", DrawGajah);
  Picture(out, "animal_ikan", "Ikan, the orange striped fish, facing right", DrawIkan);
  Picture(out, "animal_kupukupu", "KupuKupu, the pink and purple butterfly, wings open", DrawKupuKupu);
  Picture(out, "animal_kurakura", "KuraKura, the green turtle, facing right", DrawKuraKura);
  Picture(out, "pemo", "Pemo, the round biscuit mascot, waving", DrawPemo);
}

}  // namespace artgen
