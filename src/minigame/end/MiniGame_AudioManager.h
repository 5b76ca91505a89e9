#pragma once
// Registers a scene's sound items with the audio service while the scene exists, and offers
// play and stop operations to the scene's notifications.
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

struct AudioListData;

class MiniGame_AudioManager : public rt::Component {
 public:
  std::vector<std::shared_ptr<const AudioListData>> _audioListData;
  // The audio service is made silent when none exists yet (a scene started on its own).
  bool createSilentServiceWhenMissing = true;

  void Awake() override;
  void OnDestroy() override;

  void PlaySFX(const std::string& sfxName);
  void StopSFX(const std::string& sfxName);
  void PlayMusic(const std::string& musicName);
};
