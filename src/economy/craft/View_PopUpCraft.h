#pragma once
// The pop-up that shows the power-up a craft has just made; it stays until it is closed.
#include "platform/runtime/Component.h"

class Item_PowerUp;
namespace rt {
class Image;
class UIPanel;
}  // namespace rt

class View_PopUpCraft : public rt::Component {
 public:
  // Scene values.
  rt::Image* trackedItemImage = nullptr;
  rt::UIPanel* popUpElement = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void OnCraftSuccess(Item_PowerUp* item);
};
