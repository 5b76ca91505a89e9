#pragma once
// A recipe entry: the power-up's stock with its badge, the entry picture (on while the power-up
// is held), how many crafts the totals allow, a craft button pressable exactly when every
// ingredient is there, and a button that opens the recipe's formula panel.
#include <cstdint>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

class Item_Craft;
namespace rt {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace rt

class View_CraftItem : public rt::Component {
 public:
  // Scene values.
  Item_Craft* itemCraft = nullptr;
  rt::Image* craftViewImageOn = nullptr;
  rt::Image* craftViewImageOff = nullptr;
  rt::GameObject* powerUpAmountIndicator = nullptr;
  rt::Text* textPowerUpAmount = nullptr;
  rt::Button* _craftButton = nullptr;
  rt::Button* _formulaButton = nullptr;
  rt::Text* _ketersediaan = nullptr;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetUp(Item_Craft* item);
  void UpdatePowerUpAmount(std::int32_t amount);
  void CheckIsCraftAvailable();
  void onCraftButtonClicked();
  void onFormulaButtonClicked();

 private:
  rt::Notification<>::ListenerId craftClick_ = 0, formulaClick_ = 0;
};
