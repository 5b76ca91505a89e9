#pragma once
// A button that plays one sound item straight through the audio service (music on the music
// channel), leaving the settings service's record of the current music alone.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Selectable.h"
#include "presentation/audio/AudioRecords.h"

class View_PlayAudioButton : public rt::Component {
 public:
  Orvik::Audio::AudioCategory Category = Orvik::Audio::AudioCategory::MUSIC;
  std::string audioID;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void PlayAudio();

 private:
  rt::Button* thisButton = nullptr;
  rt::Notification<>::ListenerId clickListener_ = 0;
};
