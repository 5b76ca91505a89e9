#pragma once
// The sound item records scenes use to register their sounds with the audio service.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"

namespace rt {
class AudioService;
}

namespace Orvik::Audio {

// Member names are the names of the audio service's categories.
enum class AudioCategory : std::int32_t { MUSIC = 0, SFX = 1, ARSCAN = 2 };

std::string_view ToString(AudioCategory category);

}  // namespace Orvik::Audio

struct AudioData {
  std::shared_ptr<const rt::SoundClip> Clip;
  std::string AudioID;
  bool isLoop = false;
};

struct AudioList {
  Orvik::Audio::AudioCategory AudioCategory = Orvik::Audio::AudioCategory::MUSIC;
  std::vector<AudioData> AudioListToAdd;
};

// Data asset.
struct AudioListData {
  std::vector<AudioList> _AudioList;
};

// Adds every item to the category named after its list's category; a name the service holds
// already keeps its earlier clip and category (a scene loaded earlier registered it).
void RegisterAudioList(rt::AudioService& audio, const AudioListData& data);
// Removes every item the data names, except the music playing through AudioManager.
void RemoveAudioList(rt::AudioService& audio, const AudioListData& data);
