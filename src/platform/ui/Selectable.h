#pragma once
// Buttons and toggles. A click is delivered (by a front end, or by Click() from code) only
// while the widget is interactable, active and enabled, and no CanvasGroup above it blocks
// interaction.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {

class Selectable : public Component {
 public:
  bool interactable = true;
  // A press of the pointer landed on it: the UI event system selects it.
  Notification<> onSelect;
  // Interactable here and in every enclosing CanvasGroup, and active.
  bool IsInteractable() const;
};

class Button : public Selectable {
 public:
  Notification<> onClick;
  // A press by the player; false (and nothing fired) when the button takes no clicks now.
  bool Click();
};

class Toggle : public Selectable {
 public:
  Notification<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // A press by the player: flips the toggle.
  bool Click();

 private:
  bool isOn_ = false;
};

}  // namespace rt
