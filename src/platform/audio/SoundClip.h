#pragma once
// A loaded sound: a WAV file, checked and measured from its header when loaded. Its bytes are
// read and the mixer's own copy made on first play through an open device, so clips can be
// loaded before the audio service exists, behave the same whether a device is open or not,
// and cost no reading where no device is open.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class SoundClip {
 public:
  // Reads and checks a WAV file's header; null (and a warning in the log) when it is missing
  // or no WAV. The samples are read on first play through an open device.
  static std::shared_ptr<SoundClip> Load(const std::filesystem::path& file);
  // A mono 16-bit clip from samples in memory (synthesised sounds, tests).
  static std::shared_ptr<SoundClip> FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                                int sampleRate = 44100);

  ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  const std::string& name() const;
  float length() const;  // seconds

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  explicit SoundClip(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rt
