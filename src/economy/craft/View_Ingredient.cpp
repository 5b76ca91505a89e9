/*
 * Puts the picture chosen by the formula panel into a slot.
 */
#include "economy/craft/View_Ingredient.h"

#include "platform/ui/Graphic.h"

void View_Ingredient::SetUpIngredient(const rt::Sprite& ingredientSprite) {
  if (_ingredientImage) _ingredientImage->sprite = ingredientSprite;
}
