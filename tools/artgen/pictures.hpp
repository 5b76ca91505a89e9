#pragma once

// The catalogue of every picture the generator draws, and the drawings that
// several pictures share (characters reappear on coins, packs, screens).

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas.hpp"
#include "palette.hpp"

namespace artgen {

struct PictureRecipe {
  std::string name;  // file stem and manifest key, lower-case snake_case
  int width = 0;
  int height = 0;
  std::string description;
  bool opaque = false;  // true for full-screen backgrounds: every pixel covered
  std::function<void(Canvas&)> draw;
};

// All pictures, in a fixed order (the order of the manifest and README).
std::vector<PictureRecipe> AllPictures();

// Families, appended in this order by AllPictures().
void AddCharacterPictures(std::vector<PictureRecipe>& out);
void AddFlavourPictures(std::vector<PictureRecipe>& out);
void AddObjectPictures(std::vector<PictureRecipe>& out);
void AddMinigamePictures(std::vector<PictureRecipe>& out);
void AddUiPictures(std::vector<PictureRecipe>& out);
void AddBackgroundPictures(std::vector<PictureRecipe>& out);
void AddMenuPictures(std::vector<PictureRecipe>& out);
void AddFieldPictures(std::vector<PictureRecipe>& out);
void AddEconomyPictures(std::vector<PictureRecipe>& out);

// Shared drawings. Each draws into a 256 x 256 design box at the current
// transform; callers translate and scale to place them.
void DrawBebek(cairo_t* cr);
void DrawGajah(cairo_t* cr);
void DrawIkan(cairo_t* cr);
void DrawKupuKupu(cairo_t* cr);
void DrawKuraKura(cairo_t* cr);
void DrawPemo(cairo_t* cr);
// Pemo's face only (eyes, cheeks, smile) centred on (cx, cy) for a face of
// radius r, used on coins and the pack.
void DrawPemoFace(cairo_t* cr, double cx, double cy, double r);
// A plain round biscuit with a scalloped rim and docking holes.
void DrawRoundBiscuit(cairo_t* cr, double cx, double cy, double r);

// An animal-shaped biscuit (256 design box); animal is one of "bebek",
// "gajah", "ikan", "kupukupu", "kurakura".
void DrawAnimalBiscuit(cairo_t* cr, const std::string& animal);

// A balloon with its knot and string in the given colour (128 x 192 design box).
void DrawBalloonOf(cairo_t* cr, Rgb colour);
// The striped bee flying left (128 x 128 design box).
void DrawBeeShape(cairo_t* cr);

// The usual finish for a sprite: a soft shadow a little below it.
void StandardShadow(Canvas& c);

// A sprite drawn into a w x h design box (or one `design` wide, keeping the shape) and
// finished with the standard shadow.
PictureRecipe SpriteRecipe(std::string name, int w, int h, std::string description,
                           std::function<void(cairo_t*)> draw, double design = 0);

// Draws a named picture of the catalogue, fitted into a size x size box at (x, y) of the
// target's current user space, centred.
void PaintPicture(Canvas& target, const std::string& name, double x, double y, double size);

// A copy of a picture with the greyed "off" look, named name + "_off".
PictureRecipe GreyedVariant(const PictureRecipe& on, const std::string& description);

}  // namespace artgen
