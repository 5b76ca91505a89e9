#pragma once
// SDL2_mixer, loaded when the first audio device opens: runs with no device (headless, tests,
// CI) never load the mixer or the codec libraries behind it. Platform .cpp files only.
#include <SDL_mixer.h>

#include <string>

namespace rt {

struct MixerLibrary {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;

  // Loaded on the first call and kept for the process; null, with `error` set, when the
  // library or one of its functions is missing.
  static const MixerLibrary* Get(std::string& error);
  // The loaded library; null before a successful Get().
  static const MixerLibrary* Loaded();
};

}  // namespace rt
