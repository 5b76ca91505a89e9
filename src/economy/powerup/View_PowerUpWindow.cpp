/*
 * Builds the button row once from Start, giving every list entry its own active copy of the
 * template, or does nothing without a template.
 */
#include "economy/powerup/View_PowerUpWindow.h"

#include "economy/powerup/Item_PowerUp.h"
#include "economy/powerup/View_PowerUpButton.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Pool.h"

void View_PowerUpWindow::Start() { GenerateAllPowerUpButton(); }

void View_PowerUpWindow::GenerateAllPowerUpButton() {
  if (!powerUpButtonTemplate) return;
  rt::Transform* parent = _powerUpListParent ? _powerUpListParent : &transform();
  for (const auto& item : _powerUpList) {
    rt::GameObject& copy = powerUpButtonTemplate->Instantiate(gameObject().scene(), parent);
    copy.SetActive(true);
    if (auto* button = copy.GetComponent<View_PowerUpButton>()) {
      // The button gets a plain pointer, so a shared owner such as _powerUpList must keep the item
      // alive while the button uses it.
      button->SetUpButton(item.get());
      buttons_.push_back(button);
    }
  }
}
