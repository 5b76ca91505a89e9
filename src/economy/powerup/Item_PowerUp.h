#pragma once
// The designer-edited record of one power-up kind: its stock (0..99), its button pictures and
// the effect object made on each use.
#include <cstdint>
#include <memory>

#include "platform/image/Texture.h"
#include "platform/rx/Rx.h"
#include "shared/SharedTypes.h"

namespace rt {
class GameObject;
class Prefab;
}  // namespace rt

class Item_PowerUp {
 public:
  static constexpr std::int32_t kMaxAmount = 99;

  // Set with the asset.
  PowerUpID _powerUpType = PowerUpID::PowerUp_ExtraLife;
  rt::Sprite _powerUpImageOn;   // button picture when in stock
  rt::Sprite _powerUpImageOff;  // button picture when out of stock
  std::shared_ptr<const rt::Prefab> powerUpEffectTemplate;  // an object with a PowerUp

  PowerUpID PowerUpType() const { return _powerUpType; }
  rx::IntReactiveProperty& PowerUpAmount() { return _powerUpAmount; }
  const rx::IntReactiveProperty& PowerUpAmount() const { return _powerUpAmount; }
  const rt::Sprite& PowerUpImageOn() const { return _powerUpImageOn; }
  const rt::Sprite& PowerUpImageOff() const { return _powerUpImageOff; }

  // Stock + addedValue, then clamped to 0..99 (a second write, which notifies only when the
  // sum was out of range).
  void AddPowerUpAmount(std::int32_t addedValue);
  // Makes a new copy of the effect template in the active scene; the copy starts its effect
  // at once. Null when there is no template or no scene.
  rt::GameObject* ActivatePowerUp() const;

 private:
  rx::IntReactiveProperty _powerUpAmount{0};
};
