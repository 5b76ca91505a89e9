#pragma once
// Fires on and off notifications a given number of times (0.1 s each), for any blinking the
// scene wires up.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

class BlinkingEffect : public rt::Component {
 public:
  rt::Notification<> OnBlinkingStart;
  rt::Notification<> OnBlinkingOn;
  rt::Notification<> OnBlinkingOff;
  rt::Notification<> OnBlinkingComplete;

  void StartBlink(int count);

 private:
  rt::Routine Blink(int count);
};
