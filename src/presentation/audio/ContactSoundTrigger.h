#pragma once
// Fires its notification when a 2D collision begins with an object of the target tag; the
// scene attaches a sound to it.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

class ContactSoundTrigger : public rt::Component {
 public:
  std::string targetTag = "Player";
  rt::Notification<> onCollisionEvent;

  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
};
