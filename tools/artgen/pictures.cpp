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
  return out;
}

void StandardShadow(Canvas& c) {
  // Scaled to the picture so small icons get a tighter shadow.
  const double unit = std::min(c.Width(), c.Height()) / 256.0;
  c.DropShadow(0, 5 * unit, static_cast<int>(4 * unit + 1), 0.28);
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
