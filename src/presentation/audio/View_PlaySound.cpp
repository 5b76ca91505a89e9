/*
 * Forwards both calls to AudioManager's effect methods, which do nothing while there is no audio
 * service.
 */
#include "presentation/audio/View_PlaySound.h"

#include "presentation/audio/AudioManager.h"

void View_PlaySound::PlayAudio(const std::string& audioID) { AudioManager::PlaySFX(audioID); }
void View_PlaySound::StopAudio(const std::string& audioID) { AudioManager::StopSFX(audioID); }
