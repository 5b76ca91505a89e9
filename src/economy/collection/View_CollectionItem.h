#pragma once
// An album cell: one item's picture (on when at least one is held, off otherwise) and its total,
// shown clamped to 0..99. It follows the total for as long as it exists.
#include <cstdint>

#include "platform/runtime/Component.h"

class Item_Collection;
namespace rt {
class Image;
class Text;
}  // namespace rt

class View_CollectionItem : public rt::Component {
 public:
  static constexpr std::int32_t kMaxShownTotal = 99;

  // Scene values.
  Item_Collection* collectionItem = nullptr;
  rt::Image* collectionImage = nullptr;
  rt::Text* collectionTotal = nullptr;  // may be absent

  void Start() override;
  void SetUp(Item_Collection* collection);
  void UpdateTextCollectionTotal(std::int32_t total);
};
