/*
 * Turns a WAV file or a list of 16-bit samples into a clip whose length is known at once and whose
 * mixer chunk is made later. Load walks the RIFF chunks and, for PCM, float and extensible
 * formats, keeps just the path and the computed length; other formats are read whole and decoded
 * once by SDL to be measured. FromSamples builds WAV bytes in memory, so both kinds of clip go
 * through the same decoding in ChunkFor. ChunkFor reads the file if its bytes are not held yet and
 * caches the chunk together with the device opening it belongs to.
 */
#include "platform/audio/SoundClip.h"

#include <SDL.h>

#include <fstream>
#include <string_view>
#include <iterator>

#include "platform/audio/MixerLibrary.h"
#include "platform/audio/SoundClipImpl.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {

// Seconds of sound in a WAV file, or a negative number when SDL cannot read it.
float MeasureWav(const std::vector<std::uint8_t>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_AudioSpec format{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The argument 1 hands the stream to SDL, which closes it whether or not the load succeeds, so
  // neither path here has to.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
    error = SDL_GetError();
    return -1;
  }
  SDL_FreeWAV(buffer);
  // A frame holds one sample per channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes, so 176400
  // decoded bytes at 44100 Hz last 176400 / 4 / 44100 = 1 second.
  const int frameBytes = int(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
  if (frameBytes <= 0 || format.freq <= 0) {
    error = "no samples";
    return -1;
  }
  return float(double(length) / frameBytes / format.freq);
}

// Builds the value from the last byte down to the first: 44 AC 00 00 gives 0xAC44 = 44100. The
// cast to uint8_t keeps a negative char from spreading its sign bits over the value.
std::uint32_t GetLE(const char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(p[i]);
  return v;
}

// What the header of a WAV file tells without reading its samples.
struct WavHeader {
  bool plain = false;  // PCM or float samples: the length follows from the sizes
  float length = 0;    // seconds, when plain
};

// Walks the RIFF chunks up to the samples; false with `error` set for a file that is no WAV.
bool ReadWavHeader(std::ifstream& in, WavHeader& header, std::string& error) {
  char riff[12];
  if (!in.read(riff, 12) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE") {
    error = "not a RIFF WAVE file";
    return false;
  }
  std::uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0;
  bool haveFormat = false;
  char chunk[8];
  while (in.read(chunk, 8)) {
    const std::string_view id(chunk, 4);
    const std::uint32_t size = GetLE(chunk + 4, 4);
    if (id == "fmt ") {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) break;
      format = GetLE(fmt, 2);
      channels = GetLE(fmt + 2, 2);
      rate = GetLE(fmt + 4, 4);
      blockAlign = GetLE(fmt + 12, 2);
      haveFormat = true;
      // 16 bytes of the chunk are already consumed. RIFF pads odd-sized chunks to an even length,
      // so size 18 skips 2 more bytes and size 17 skips 1 plus the pad byte.
      in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
    } else if (id == "data") {
      // The length needs a format chunk ahead of the samples, and the zero tests guard the two
      // divisions below.
      if (!haveFormat || channels == 0 || rate == 0 || blockAlign == 0) break;
      constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
      header.plain = format == kPcm || format == kFloat || format == kExtensible;
      // The integer division counts whole frames and drops a partial one at the end: 10 bytes with
      // a block of 4 make 2 frames.
      header.length = float(double(size / blockAlign) / rate);
      return true;
    } else {
      in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
    }
  }
  error = "no format or no samples";
  return false;
}

bool ReadWhole(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

SoundClip::SoundClip(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SoundClip::~SoundClip() {
  // A chunk exists only once the mixer has been loaded.
  if (impl_->chunk) MixerLibrary::Loaded()->FreeChunk(impl_->chunk);
}

const std::string& SoundClip::name() const { return impl_->name; }
float SoundClip::length() const { return impl_->length; }

std::shared_ptr<SoundClip> SoundClip::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Warning("Audio: cannot open sound file '" + file.string() + "'");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->name = file.stem().string();
  impl->file = file;
  std::string error;
  WavHeader header;
  if (!ReadWavHeader(in, header, error)) {
    Log::Warning("Audio: cannot read sound file '" + file.string() + "': " + error);
    return nullptr;
  }
  if (header.plain) {
    // The samples are read when a device first plays the clip: runs without one (headless,
    // tests) never read them.
    impl->length = header.length;
  } else {
    // Compressed samples: only the decoder knows the length.
    ReadWhole(file, impl->wav);
    impl->length = MeasureWav(impl->wav, error);
    if (impl->length < 0) {
      Log::Warning("Audio: cannot read sound file '" + file.string() + "': " + error);
      return nullptr;
    }
  }
  // The constructor is private, which rules out make_shared here.
  return std::shared_ptr<SoundClip>(new SoundClip(std::move(impl)));
}

std::shared_ptr<SoundClip> SoundClip::FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                                  int sampleRate) {
  auto impl = std::make_unique<Impl>();
  impl->name = std::move(name);
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  auto& w = impl->wav;
  PutTag(w, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36. With 100 samples dataBytes is 200 and this field is 236.
  PutLE(w, 36 + dataBytes, 4);
  PutTag(w, "WAVE");
  PutTag(w, "fmt ");
  PutLE(w, 16, 4);
  PutLE(w, 1, 2);  // PCM
  PutLE(w, 1, 2);  // mono
  PutLE(w, std::uint32_t(sampleRate), 4);
  PutLE(w, std::uint32_t(sampleRate) * 2, 4);
  PutLE(w, 2, 2);
  PutLE(w, 16, 2);
  PutTag(w, "data");
  PutLE(w, dataBytes, 4);
  for (std::int16_t s : samples) PutLE(w, std::uint16_t(s), 2);
  impl->length = sampleRate > 0 ? float(double(samples.size()) / sampleRate) : 0;
  return std::shared_ptr<SoundClip>(new SoundClip(std::move(impl)));
}

Mix_Chunk* ChunkFor(const SoundClip& clip, std::uint64_t opening) {
  auto& impl = clip.impl();
  // A chunk is reused just for the opening it was decoded for; another opening number means a
  // fresh decode below.
  if (impl.chunk && impl.chunkOpening == opening) return impl.chunk;
  const MixerLibrary* mix = MixerLibrary::Loaded();
  if (!mix) return nullptr;
  if (impl.chunk) mix->FreeChunk(impl.chunk);
  impl.chunk = nullptr;
  // Clips made in memory have no file and skip this read. After a failed read the chunk stays
  // null, so the next call tries again.
  if (impl.wav.empty() && !impl.file.empty() && !ReadWhole(impl.file, impl.wav)) {
    Log::Warning("Audio: cannot read sound file '" + impl.file.string() + "'");
    return nullptr;
  }
  impl.chunk = mix->LoadWAV_RW(SDL_RWFromConstMem(impl.wav.data(), int(impl.wav.size())), 1);
  impl.chunkOpening = opening;
  if (!impl.chunk) Log::Warning("Audio: cannot decode sound '" + impl.name + "': " + SDL_GetError());
  return impl.chunk;
}

}  // namespace rt
