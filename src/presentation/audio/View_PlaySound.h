#pragma once
// Plays and stops sounds by name for scene-wired notifications.
#include <string>

#include "platform/runtime/Component.h"

class View_PlaySound : public rt::Component {
 public:
  void PlayAudio(const std::string& audioID);
  void StopAudio(const std::string& audioID);
};
