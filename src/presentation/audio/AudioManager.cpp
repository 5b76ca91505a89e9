#include "presentation/audio/AudioManager.h"

#include "economy/save/SaveController.h"
#include "minigame/EventController.h"
#include "platform/audio/AudioService.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui_panels/Panels.h"

namespace {

rt::AudioService* Audio() { return rt::AudioService::Find(); }

// A new runtime has a new audio service with no music playing.
const bool kResetRegistered = [] {
  rt::Engine::AddResetHook([] { AudioManager::currentMusicID.clear(); });
  return true;
}();

}  // namespace

bool AudioManager::isSoundEnabled() {
  if (auto* audio = Audio()) return !audio->effectsMuted();
  return SaveController::LoadData<bool>(ID_SFX_SAVE, true);
}

bool AudioManager::isMusicEnabled() {
  if (auto* audio = Audio()) return audio->musicEnabled();
  return SaveController::LoadData<bool>(ID_MUSIC_SAVE, true);
}

void AudioManager::Init() {
  const bool sfx = SaveController::LoadData<bool>(ID_SFX_SAVE, true);
  const bool music = SaveController::LoadData<bool>(ID_MUSIC_SAVE, true);
  ToggleSfx(sfx);
  ToggleMusic(music);
}

void AudioManager::ToggleSfx(bool flag) {
  auto* audio = Audio();
  if (audio) audio->SetEffectsMuted(!flag);
  // The panel buttons have their own player; its master volume follows the effects switch.
  if (rt::Engine::Exists()) rt::ButtonSoundPlayer::Get().masterVolume = flag ? 1.0f : 0.0f;
  EventController::SendSFXToggleEvent(flag);
  // Without a service the player's choice is still kept, not read back as the default.
  SaveController::SaveData<bool>(ID_SFX_SAVE, audio ? !audio->effectsMuted() : flag);
}

void AudioManager::ToggleMusic(bool flag) {
  auto* audio = Audio();
  if (audio) audio->SetMusicEnabled(flag);
  EventController::SendMusicToggleEvent(flag);
  SaveController::SaveData<bool>(ID_MUSIC_SAVE, audio ? audio->musicEnabled() : flag);
}

void AudioManager::ConnectPanelButtonSounds(rt::AudioService& audio) {
  // The volume handed over already carries the panel player's master volume; the
  // service's own button-sound volume is left alone.
  rt::ButtonSoundPlayer::Get().play = [&audio](const std::string& sound, float volume) {
    audio.PlayButtonSound(sound, volume);
  };
}

void AudioManager::FlipSFX() { ToggleSfx(!isSoundEnabled()); }
void AudioManager::FlipMusic() { ToggleMusic(!isMusicEnabled()); }

void AudioManager::PlayMusic(const std::string& musicID) {
  if (musicID == currentMusicID) return;
  auto* audio = Audio();
  if (!audio) {
    rt::Log::Warning("AudioManager: no audio service to play music '" + musicID + "'");
    return;
  }
  audio->PlayMusic(musicID, 1.0f);
  currentMusicID = musicID;
}

void AudioManager::PlaySFX(const std::string& sfxID) {
  if (auto* audio = Audio()) audio->Play(sfxID);
}

void AudioManager::StopSFX(const std::string& sfxID) {
  if (auto* audio = Audio()) audio->Stop(sfxID);
}

void AudioManager::StopSFX(Orvik::Audio::AudioCategory category) {
  if (auto* audio = Audio()) audio->StopCategory(Orvik::Audio::ToString(category));
}
