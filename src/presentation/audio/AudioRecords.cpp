#include "presentation/audio/AudioRecords.h"

#include "platform/audio/AudioService.h"
#include "presentation/audio/AudioManager.h"

namespace Orvik::Audio {

std::string_view ToString(AudioCategory category) {
  switch (category) {
    case AudioCategory::MUSIC: return "MUSIC";
    case AudioCategory::SFX: return "SFX";
    case AudioCategory::ARSCAN: return "ARSCAN";
  }
  return "";
}

}  // namespace Orvik::Audio

void RegisterAudioList(rt::AudioService& audio, const AudioListData& data) {
  for (const AudioList& list : data._AudioList) {
    const std::string_view category = Orvik::Audio::ToString(list.AudioCategory);
    audio.CreateCategory(category);
    for (const AudioData& item : list.AudioListToAdd)
      if (!audio.HasItem(item.AudioID)) audio.AddItem(category, item.AudioID, item.Clip, 1, item.isLoop);
  }
}

void RemoveAudioList(rt::AudioService& audio, const AudioListData& data) {
  // The music started through the settings service plays on into the next scene: removing
  // its item would stop it, and the next scene's request for the same music would then
  // change nothing, leaving that scene silent.
  const std::string& music = AudioManager::currentMusicID;
  for (const AudioList& list : data._AudioList)
    for (const AudioData& item : list.AudioListToAdd) {
      if (!music.empty() && item.AudioID == music && audio.currentMusic() == music) continue;
      audio.RemoveItem(item.AudioID);
    }
}
