/*
 * Builds sound names by appending postfixID to the caller's id, so StopAudio needs the same id and
 * suffix that PlayAudio had. OnDisable stops by category and needs no id.
 */
#include "ar/scan/View_PlayImageTargetSound.h"

#include "platform/runtime/Log.h"
#include "presentation/audio/AudioManager.h"

void View_PlayImageTargetSound::PlayAudio(const std::string& audioID) {
  rt::Log::Debug("Play " + audioID + postfixID);
  AudioManager::PlaySFX(audioID + postfixID);
}

void View_PlayImageTargetSound::StopAudio(const std::string& audioID) { AudioManager::StopSFX(audioID + postfixID); }

void View_PlayImageTargetSound::OnDisable() { AudioManager::StopSFX(Orvik::Audio::AudioCategory::ARSCAN); }
