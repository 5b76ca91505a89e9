#pragma once
// Plays and stops sounds named by an id followed by a fixed suffix; silences the AR-scan
// sounds when it goes away.
#include <string>

#include "platform/runtime/Component.h"

class View_PlayImageTargetSound : public rt::Component {
 public:
  std::string postfixID;

  void PlayAudio(const std::string& audioID);
  void StopAudio(const std::string& audioID);
  void OnDisable() override;
};
