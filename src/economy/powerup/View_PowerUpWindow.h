#pragma once
// The row of power-up buttons in an animal game: one copy of the button template per kind
// offered, in order, made when the window starts.
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"

class Item_PowerUp;
class View_PowerUpButton;
namespace rt {
class Prefab;
class Transform;
}  // namespace rt

class View_PowerUpWindow : public rt::Component {
 public:
  // Scene values.
  std::vector<std::shared_ptr<Item_PowerUp>> _powerUpList;
  const rt::Prefab* powerUpButtonTemplate = nullptr;  // an object with a View_PowerUpButton
  rt::Transform* _powerUpListParent = nullptr;

  void Start() override;
  void GenerateAllPowerUpButton();

  const std::vector<View_PowerUpButton*>& Buttons() const { return buttons_; }

 private:
  std::vector<View_PowerUpButton*> buttons_;
};
