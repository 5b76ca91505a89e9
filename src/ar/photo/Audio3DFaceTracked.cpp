/*
 * Ties a named sound effect to the component being enabled, handing the current name to
 * AudioManager for both playing and stopping.
 */
#include "ar/photo/Audio3DFaceTracked.h"

#include "platform/runtime/Log.h"
#include "presentation/audio/AudioManager.h"

void Audio3DFaceTracked::OnEnable() { PlayAudio(); }
void Audio3DFaceTracked::OnDisable() { StopAudio(); }

void Audio3DFaceTracked::PlayAudio() {
  rt::Log::Info("Audio : " + _audioName);
  AudioManager::PlaySFX(_audioName);
}

void Audio3DFaceTracked::StopAudio() {
  rt::Log::Info("Audio : " + _audioName);
  AudioManager::StopSFX(_audioName);
}

void Audio3DFaceTracked::SetAudioClip(std::optional<std::string> audioName) {
  // Without a name the current sound is kept and simply played.
  if (audioName) _audioName = std::move(*audioName);
  PlayAudio();
}
