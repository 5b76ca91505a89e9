/*
 * Connects the button's click to PlayAudio while the component is enabled. The audio service is
 * looked up at each press, so the button can exist before the service does.
 */
#include "presentation/audio/View_PlayAudioButton.h"

#include "platform/audio/AudioService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void View_PlayAudioButton::Awake() {
  thisButton = gameObject().GetComponent<rt::Button>();
  if (!thisButton) rt::Log::Warning("View_PlayAudioButton: no button on '" + gameObject().name() + "'");
}

void View_PlayAudioButton::OnEnable() {
  // The id is kept so that OnDisable can remove exactly this listener.
  if (thisButton) clickListener_ = thisButton->onClick.AddListener([this] { PlayAudio(); });
}

void View_PlayAudioButton::OnDisable() {
  if (thisButton) thisButton->onClick.RemoveListener(clickListener_);
}

void View_PlayAudioButton::PlayAudio() {
  auto* audio = rt::AudioService::Find();
  if (!audio) {
    rt::Log::Warning("View_PlayAudioButton: no audio service to play '" + audioID + "'");
    return;
  }
  // AudioManager::PlayMusic would ignore a request for the music it started last; going to the
  // service directly avoids that check.
  if (Category == Orvik::Audio::AudioCategory::MUSIC)
    audio->RestartMusic(audioID, 1.0f);
  else
    audio->Play(audioID);
}
