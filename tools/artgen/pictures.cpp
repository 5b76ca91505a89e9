/*
 * Joins the picture families into one catalogue and holds the steps they share: sizing, shadow,
 * greying and painting one picture inside another. A recipe is only data plus a draw function, so
 * nothing is rendered until draw runs on a canvas. PaintPicture looks names up in its own copy of
 * the catalogue.
 */
#include "pictures.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

std::vector<PictureRecipe> AllPictures() {
  std::vector<PictureRecipe> out;
  AddCharacterPictures(out);
  AddFlavourPictures(out);
  AddObjectPictures(out);
  AddMinigamePictures(out);
  AddUiPictures(out);
  AddBackgroundPictures(out);
  AddMenuPictures(out);
  AddFieldPictures(out);
  AddEconomyPictures(out);
  return out;
}

void StandardShadow(Canvas& c) {
  // Scaled to the picture so small icons get a tighter shadow.
  const double unit = std::min(c.Width(), c.Height()) / 256.0;
  c.DropShadow(0, 5 * unit, static_cast<int>(4 * unit + 1), 0.28);
}

PictureRecipe SpriteRecipe(std::string name, int w, int h, std::string description,
                           std::function<void(cairo_t*)> draw, double design) {
  // With design 128, a 256 x 128 sprite is drawn in a 128 x 64 box, so its shape is kept.
  const double dw = design > 0 ? design : w;
  const double dh = design > 0 ? design * h / w : h;
  return {std::move(name), w, h, std::move(description), false, [draw = std::move(draw), dw, dh](Canvas& c) {
            c.DesignSpace(dw, dh);
            draw(c.cr());
            StandardShadow(c);
          }};
}

PictureRecipe GreyedVariant(const PictureRecipe& on, const std::string& description) {
  PictureRecipe off = on;
  off.name = on.name + "_off";
  off.description = description;
  // Copies the draw function, so the variant stays valid after `on` is gone.
  off.draw = [draw = on.draw](Canvas& c) {
    draw(c);
    c.Grey();
  };
  return off;
}

// Draws a named picture of the catalogue into a size x size box at (x, y).
void PaintPicture(Canvas& target, const std::string& name, double x, double y, double size) {
  // Built on the first call. AllPictures must not call PaintPicture while building, as that would
  // re-enter this initialisation; calls inside a draw function are fine.
  static const std::vector<PictureRecipe> pictures = AllPictures();
  for (const auto& recipe : pictures) {
    if (recipe.name != name) continue;
    const double scale = size / std::max(recipe.width, recipe.height);
    // Every recipe fits its design box to the canvas it is given.
    Canvas picture(int(std::lround(recipe.width * scale)), int(std::lround(recipe.height * scale)), target.Fonts());
    recipe.draw(picture);
    cairo_surface_flush(picture.Surface());
    cairo_t* cr = target.cr();
    cairo_save(cr);
    cairo_set_source_surface(cr, picture.Surface(), x + (size - picture.Width()) / 2, y + (size - picture.Height()) / 2);
    cairo_paint(cr);
    cairo_restore(cr);
    return;
  }
  throw std::logic_error("picture not in the catalogue: " + name);
}

}  // namespace artgen
