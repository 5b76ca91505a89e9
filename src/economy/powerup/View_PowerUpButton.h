#pragma once
// One in-game power-up button: the kind's picture over its out-of-stock picture and the stock.
// A press spends one and starts the effect; after every change of stock to above 0 the picture
// fills up over 2 seconds, during which the button takes no presses.
#include <cstdint>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"

class Item_PowerUp;
namespace rt {
class Button;
class Image;
class Text;
}  // namespace rt

class View_PowerUpButton : public rt::Component {
 public:
  static constexpr float kFillSeconds = 2.0f;

  // Scene values.
  rt::Image* viewImageForeGround = nullptr;  // drawn with a fill amount
  rt::Image* viewImageBackGround = nullptr;
  rt::Text* powerUpAmountText = nullptr;

  // Copied from the item by SetUpButton.
  Item_PowerUp* _powerUp = nullptr;
  rt::Sprite powerUpImageOn, powerUpImageOff;

  rt::Button* thisPowerUpButton = nullptr;  // found on the object
  rx::BoolReactiveProperty isFillPowerUp{false};

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetUpButton(Item_PowerUp* powerUp);
  void CheckButtonAvailability(std::int32_t powerUpAmount);
  // Spends one (never below 0) and starts the effect; a use at a stock of 0 still starts it.
  void UsePowerUp();
  void StartFillPowerUpImage();

 private:
  rt::Notification<>::ListenerId click_ = 0;
  rx::Subscription fill_;
};
