#pragma once
// The designer-edited record of one collectable kind, with its reactive collected count.
#include <cstdint>

#include "platform/rx/Rx.h"
#include "platform/ui/Graphic.h"
#include "shared/SharedTypes.h"

class Item_Collection {
 public:
  ZUPType CollectionName = ZUPType::BISKUIT;  // the member name is the album card id
  rt::Sprite CollectionImageOn;   // album cell, at least one collected
  rt::Sprite CollectionImageOff;  // album cell, none collected
  rt::Sprite PopUpImage;          // collect pop-up
  rt::Sprite FormulaImageOn;      // recipe, available
  rt::Sprite FormulaImageOff;     // recipe, not available
  rx::IntReactiveProperty CollectionTotal{0};

  // Adds n without bounds.
  void AddCollectionAmount(std::int32_t n);
};
