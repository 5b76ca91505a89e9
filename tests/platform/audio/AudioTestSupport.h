#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"

// A quiet clip of the given length (8 kHz mono).
inline std::shared_ptr<rt::SoundClip> ClipOf(const std::string& name, float seconds) {
  return rt::SoundClip::FromSamples(name, std::vector<std::int16_t>(std::size_t(seconds * 8000), 0), 8000);
}
