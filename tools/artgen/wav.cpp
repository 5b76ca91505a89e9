/*
 * Builds the whole file in memory, a 44-byte header and then the samples, and writes it in one go.
 * Put16 and Put32 append the low byte first, as the format needs, whatever the byte order of the
 * host.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

#include "synth.hpp"

namespace artgen {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const std::vector<double>& samples) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  constexpr std::uint32_t kRate = synth::kSampleRate;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));

  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data chunk's
  // header, then the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVE";
  out += "fmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, kChannels);
  Put32(out, kRate);
  Put32(out, kRate * kChannels * kBits / 8);
  Put16(out, kChannels * kBits / 8);
  Put16(out, kBits);
  out += "data";
  Put32(out, dataBytes);
  for (double s : samples) {
    const double v = std::clamp(std::round(s * 32767.0), -32767.0, 32767.0);
    // Goes through int16_t because converting a negative double straight to an unsigned type is
    // undefined; -1 becomes 0xFFFF.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }

  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Also catches a failed open, since the stream stays in its failed state through write.
  if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace artgen
