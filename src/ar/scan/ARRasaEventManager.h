#pragma once
// The scan screen's static event hub: finds and losses of scanned images, collect results,
// crafting and recipe clicks. Handlers run synchronously in subscription order inside the
// fire call; firing an event with no handler does nothing.
#include <string>

#include "minigame/EventController.h"

class Item_Collection;
class Item_PowerUp;
class Item_Craft;

class ARRasaEventManager {
 public:
  using TrackedImageDelegate = EventField<const std::string&>;
  using LostTrackedImageDelegate = EventField<>;
  using CollectImageDelegate = EventField<Item_Collection*>;
  using CraftImageDelegate = EventField<Item_PowerUp*>;
  using FormulaImageDelegate = EventField<Item_Craft*>;

  static TrackedImageDelegate OnRasaImageTrackedEvent;
  static LostTrackedImageDelegate OnRasaImageLostTrackedEvent;
  static CollectImageDelegate OnCollect_Success;
  static CollectImageDelegate OnCollect_Failed;
  static CraftImageDelegate OnCraft_Success;
  static FormulaImageDelegate OnFormulaClicked;

  static void Fire_RasaImageTracked(const std::string& trackedImageName);
  static void Fire_RasaImageLostTracked();
  static void Fire_Collect_Success(Item_Collection* trackedObject);
  static void Fire_Collect_Failed(Item_Collection* trackedObject);
  static void Fire_Craft_Success(Item_PowerUp* trackedObject);
  static void Fire_FormulaClicked(Item_Craft* itemCraft);

  // Drops every subscription (a new runtime starts with an empty hub).
  static void ClearAll();
};
