#include "pictures.hpp"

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
  AddPhotoBoothPictures(out);
  return out;
}

void StandardShadow(Canvas& c) {
  // Scaled to the picture so small icons get a tighter shadow.
  const double unit = std::min(c.Width(), c.Height()) / 256.0;
  c.DropShadow(0, 5 * unit, static_cast<int>(4 * unit + 1), 0.28);
}

PictureRecipe SpriteRecipe(std::string name, int w, int h, std::string description,
                           std::function<void(cairo_t*)> draw, double design) {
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
  off.draw = [draw = on.draw](Canvas& c) {
    draw(c);
    c.Grey();
  };
  return off;
}

}  // namespace artgen
