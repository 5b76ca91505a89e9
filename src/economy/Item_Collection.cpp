/*
 * Raises the reactive total through SetValue; a negative n lowers it.
 */
#include "economy/Item_Collection.h"

void Item_Collection::AddCollectionAmount(std::int32_t n) { CollectionTotal.SetValue(CollectionTotal.Value() + n); }
