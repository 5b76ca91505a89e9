#pragma once
// One slot of the formula panel: the item kind it stands for and its picture.
#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"

class Item_Collection;
namespace rt {
class Image;
}

class View_Ingredient : public rt::Component {
 public:
  // Scene values.
  Item_Collection* _itemCollection = nullptr;
  rt::Image* _ingredientImage = nullptr;

  Item_Collection* itemCollection() const { return _itemCollection; }
  void SetUpIngredient(const rt::Sprite& ingredientSprite);
};
