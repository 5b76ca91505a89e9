/*
 * Ties a scene's sound lists to this component's lifetime: Awake registers them and OnDestroy
 * removes the same ones, so the list should not change in between. The play and stop methods pass
 * straight on to AudioManager.
 */
#include "minigame/end/MiniGame_AudioManager.h"

#include "platform/audio/AudioService.h"
#include "platform/runtime/Engine.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/AudioRecords.h"

void MiniGame_AudioManager::Awake() {
  auto* audio = rt::AudioService::Find();
  if (!audio && createSilentServiceWhenMissing) audio = &rt::AudioService::Install(rt::Engine::Get(), true);
  if (!audio) return;
  for (auto& data : _audioListData)
    if (data) RegisterAudioList(*audio, *data);
}

void MiniGame_AudioManager::OnDestroy() {
  // The engine is checked first, so no service is looked up once the engine is gone.
  auto* audio = rt::Engine::Exists() ? rt::AudioService::Find() : nullptr;
  if (!audio) return;  // the application is closing
  for (auto& data : _audioListData)
    if (data) RemoveAudioList(*audio, *data);
}

void MiniGame_AudioManager::PlaySFX(const std::string& sfxName) { AudioManager::PlaySFX(sfxName); }
void MiniGame_AudioManager::StopSFX(const std::string& sfxName) { AudioManager::StopSFX(sfxName); }
void MiniGame_AudioManager::PlayMusic(const std::string& musicName) { AudioManager::PlayMusic(musicName); }
