#pragma once
// Inside of SoundClip, shared by the clip and the audio service (no mixer header here).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"

struct Mix_Chunk;

namespace rt {

struct SoundClip::Impl {
  std::string name;
  std::filesystem::path file;     // where the samples are read from; empty for clips made in memory
  std::vector<std::uint8_t> wav;  // the whole file, once read
  float length = 0;
  Mix_Chunk* chunk = nullptr;
  std::uint64_t chunkOpening = 0;  // the device opening `chunk` was decoded for
};

// The mixer's copy of the clip for the device opening `opening`; null (logged) when it cannot be
// decoded.
Mix_Chunk* ChunkFor(const SoundClip& clip, std::uint64_t opening);

}  // namespace rt
