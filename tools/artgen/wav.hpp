#pragma once

#include <filesystem>
#include <vector>

namespace artgen {

// Writes mono 16-bit PCM at 44.1 kHz. Samples are in [-1, 1]; they are
// rounded to the nearest step and clamped to +/-32767 so the symmetric
// range never wraps.
void WriteWav(const std::filesystem::path& file, const std::vector<double>& samples);

}  // namespace artgen
