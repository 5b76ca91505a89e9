#pragma once
// Scene glue of the economy's views: each builder makes one view with the widgets it drives,
// its look read from designer data, so that a scene builder only places it.
#include <nlohmann/json.hpp>

#include "platform/runtime/Math.h"
#include "platform/runtime/Scene.h"

class View_PowerUpWindow;
class View_CollectionItem;
class View_PopUpCollect;
class View_CraftItem;
class View_Formula;
class View_PopUpCraft;
class Item_Collection;
class Item_Craft;

namespace scenes {

struct EconomyItems;

// The row of power-up buttons of an animal game, under `canvas`, from the game's "powerUps"
// section: "kinds" (member names, in order; default every power-up of the items data),
// "position" (canvas pixels from the centre), "buttonSize" and "spacing" in pixels, "label"
// (text size of the stock). The row's CanvasGroup is on the object "PowerUpWindow".
View_PowerUpWindow& AddPowerUpWindow(rt::Scene& scene, rt::Transform& canvas, const nlohmann::json& data,
                                     const EconomyItems& items);

}  // namespace scenes
