/*
 * Binds an album cell to one item's reactive total. SetUp stores the item and subscribes, and each
 * change redraws the text and picture.
 */
#include "economy/collection/View_CollectionItem.h"

#include <algorithm>
#include <string>

#include "economy/Item_Collection.h"
#include "platform/ui/Graphic.h"

void View_CollectionItem::Start() { SetUp(collectionItem); }

void View_CollectionItem::SetUp(Item_Collection* collection) {
  collectionItem = collection;
  if (!collectionItem) return;
  // AddTo ties the subscription to this component, because the callback captures this.
  collectionItem->CollectionTotal.Subscribe([this](std::int32_t total) { UpdateTextCollectionTotal(total); }).AddTo(*this);
  UpdateTextCollectionTotal(collectionItem->CollectionTotal.Value());
}

void View_CollectionItem::UpdateTextCollectionTotal(std::int32_t total) {
  // A total of 150 reads "99" and -3 reads "0"; the picture below is chosen from the unclamped
  // total.
  if (collectionTotal) collectionTotal->text = std::to_string(std::clamp(total, 0, kMaxShownTotal));
  if (collectionImage && collectionItem)
    collectionImage->sprite = total > 0 ? collectionItem->CollectionImageOn : collectionItem->CollectionImageOff;
}
