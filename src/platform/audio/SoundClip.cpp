#include "platform/audio/SoundClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fstream>
#include <iterator>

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
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) {
    error = SDL_GetError();
    return -1;
  }
  SDL_FreeWAV(buffer);
  const int frameBytes = int(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
  if (frameBytes <= 0 || format.freq <= 0) {
    error = "no samples";
    return -1;
  }
  return float(double(length) / frameBytes / format.freq);
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

SoundClip::SoundClip(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SoundClip::~SoundClip() {
  if (impl_->chunk) Mix_FreeChunk(impl_->chunk);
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
  impl->wav.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::string error;
  impl->length = MeasureWav(impl->wav, error);
  if (impl->length < 0) {
    Log::Warning("Audio: cannot read sound file '" + file.string() + "': " + error);
    return nullptr;
  }
  return std::shared_ptr<SoundClip>(new SoundClip(std::move(impl)));
}

std::shared_ptr<SoundClip> SoundClip::FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                                  int sampleRate) {
  auto impl = std::make_unique<Impl>();
  impl->name = std::move(name);
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  auto& w = impl->wav;
  PutTag(w, "RIFF");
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
  if (impl.chunk && impl.chunkOpening == opening) return impl.chunk;
  if (impl.chunk) Mix_FreeChunk(impl.chunk);
  impl.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(impl.wav.data(), int(impl.wav.size())), 1);
  impl.chunkOpening = opening;
  if (!impl.chunk) Log::Warning("Audio: cannot decode sound '" + impl.name + "': " + Mix_GetError());
  return impl.chunk;
}

}  // namespace rt
