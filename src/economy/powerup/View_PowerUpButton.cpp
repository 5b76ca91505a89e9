/*
 * Ties one button to one power-up item through subscriptions. A press lowers the stock, and the
 * resulting notification, not the press itself, redraws the count and starts the fill. The fill
 * raises isFillPowerUp, whose own subscription locks the button until the picture is full. The
 * click listener lives from OnEnable to OnDisable, while the subscriptions made in SetUpButton are
 * bound to the component.
 */
#include "economy/powerup/View_PowerUpButton.h"

#include <memory>
#include <string>
#include <utility>

#include "economy/powerup/Item_PowerUp.h"
#include "economy/save/SaveKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

void View_PowerUpButton::Awake() { thisPowerUpButton = gameObject().GetComponent<rt::Button>(); }

void View_PowerUpButton::OnEnable() {
  if (thisPowerUpButton) click_ = thisPowerUpButton->onClick.AddListener([this] { UsePowerUp(); });
}

void View_PowerUpButton::OnDisable() {
  if (thisPowerUpButton) thisPowerUpButton->onClick.RemoveListener(std::exchange(click_, 0));
}

void View_PowerUpButton::SetUpButton(Item_PowerUp* powerUp) {
  _powerUp = powerUp;
  // With a null item the pictures stay as they are and UsePowerUp ignores presses.
  if (!_powerUp) return;
  powerUpImageOn = _powerUp->PowerUpImageOn();
  powerUpImageOff = _powerUp->PowerUpImageOff();
  if (viewImageForeGround) viewImageForeGround->sprite = powerUpImageOn;
  if (viewImageBackGround) viewImageBackGround->sprite = powerUpImageOff;
  CheckButtonAvailability(_powerUp->PowerUpAmount().Value());
  // Subscribing delivers the current stock at once, so a button set up with stock in hand begins
  // with a fill.
  _powerUp->PowerUpAmount()
      .Subscribe([this](std::int32_t amount) {
        CheckButtonAvailability(amount);
        if (amount > 0) StartFillPowerUpImage();
      })
      .AddTo(*this);
  isFillPowerUp
      .Subscribe([this](bool filling) {
        if (thisPowerUpButton) thisPowerUpButton->interactable = !filling;
      })
      .AddTo(*this);
}

void View_PowerUpButton::CheckButtonAvailability(std::int32_t powerUpAmount) {
  if (powerUpAmountText) powerUpAmountText->text = std::to_string(powerUpAmount);
  if (viewImageForeGround) viewImageForeGround->sprite = powerUpAmount > 0 ? powerUpImageOn : powerUpImageOff;
}

void View_PowerUpButton::UsePowerUp() {
  if (!_powerUp) return;
  const std::string kind(SaveKeys::ToString(_powerUp->PowerUpType()));
  rt::Log::Debug("Use Power Up " + kind);
  // The subscriber runs inside this call: going from 3 to 2 shows "2" and starts a fill before the
  // effect is made, while going from 1 to 0 shows the off picture without a fill.
  _powerUp->AddPowerUpAmount(-1);
  rt::Trace::Emit("power_up", {{"kind", kind}, {"stock", _powerUp->PowerUpAmount().Value()}});
  _powerUp->ActivatePowerUp();
}

void View_PowerUpButton::StartFillPowerUpImage() {
  // A new fill takes over from one still running.
  fill_.Dispose();
  isFillPowerUp.SetValue(true);
  // Shared by the test and the step below, and kept alive by them after this method returns.
  auto fill = std::make_shared<float>(0.0f);
  if (viewImageForeGround) viewImageForeGround->SetFillAmount(0);
  rt::Ref<View_PowerUpButton> self(this);
  fill_ = rx::EveryUpdate()
              .TakeWhile([fill](std::uint64_t) { return *fill < 1; })
              .Subscribe(
                  [self, fill](std::uint64_t) {
                    *fill += rt::Time::deltaTime() / kFillSeconds;
                    if (self && self->viewImageForeGround) self->viewImageForeGround->SetFillAmount(*fill);
                  },
                  {},
                  [self] {
                    if (self) self->isFillPowerUp.SetValue(false);
                  });
  fill_.AddTo(*this);
}
