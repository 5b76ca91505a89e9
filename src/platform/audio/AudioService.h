#pragma once
// Audio service: named sound items grouped in named categories, effect voices, one music
// channel, an effects mute switch, a music switch and the button-sound volume of the UI panels.
//
// The state below (what plays, what played last per category, the switches) is kept by the
// service itself and the mixer only mirrors it, so a silent service (no device: headless runs,
// CI, a device that fails to open) behaves exactly like one with sound, and tests read it.
// A voice of an item that does not loop ends after the clip's length of game time.
//
// Muting effects or switching music off keeps things playing at volume zero: a looping sound
// or the music is heard again, where it is by then, when switched back on.
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/runtime/Notification.h"

namespace rt {

class Engine;
struct MixerLibrary;

// One sound that started playing.
struct SoundPlay {
  std::string name;
  std::string category;
  bool music = false;
  bool loop = false;
  float volume = 1;     // the item's volume times the play's
  bool audible = true;  // false while effects are muted (music: while it is switched off)
};

class AudioService {
 public:
  // Effect voices that can sound at once; a play beyond them takes the oldest voice's place.
  static constexpr int kMaxVoices = 31;

  // With `silent`, no device is opened; otherwise one is opened and the service runs silent
  // when that fails (logged).
  explicit AudioService(bool silent);
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  // The engine's audio service, made on first call with the given flag and advanced every frame.
  static AudioService& Install(Engine& engine, bool silent);
  // The running engine's audio service, or null when there is none.
  static AudioService* Find();

  bool silent() const { return !device_; }

  // ---- items and categories ----
  void CreateCategory(std::string_view category);
  bool HasCategory(std::string_view category) const;
  // Adds an item to a category (made when missing). An item name is unique across categories:
  // adding a name that exists keeps the existing item and returns false. Volume is 0..1.
  bool AddItem(std::string_view category, std::string_view name, std::shared_ptr<const SoundClip> clip,
               float volume = 1, bool loop = false);
  bool AddItem(std::string_view category, std::string_view name, const std::filesystem::path& file,
               float volume = 1, bool loop = false);
  bool HasItem(std::string_view name) const;
  std::string CategoryOf(std::string_view name) const;  // empty for an unknown item
  std::vector<std::string> ItemsIn(std::string_view category) const;
  // Stops the item wherever it plays and forgets it; false for an unknown item.
  bool RemoveItem(std::string_view name);

  // ---- effects ----
  // Starts a voice of the item (voices of one item overlap); false (logged) for an unknown item.
  bool Play(std::string_view name, float volume = 1);
  // Stops every voice of the item, and the music when it is that item.
  void Stop(std::string_view name);
  // Stops every sound of the category at once, music included.
  void StopCategory(std::string_view category);
  void StopAll();

  // ---- music ----
  // Plays the item on the music channel from its start, replacing other music. The item
  // playing there already goes on undisturbed (returns true, nothing is announced).
  bool PlayMusic(std::string_view name, float volume = 1);
  // Plays the item on the music channel from its start, also when it is the one playing.
  bool RestartMusic(std::string_view name, float volume = 1);
  void StopMusic();
  // The item on the music channel; empty when none plays.
  const std::string& currentMusic() const;

  // ---- switches ----
  void SetEffectsMuted(bool muted);
  bool effectsMuted() const { return effectsMuted_; }
  void SetMusicEnabled(bool enabled);
  bool musicEnabled() const { return musicEnabled_; }
  // Master volume (0..1) of the UI panels' button sounds, apart from the effects mute.
  void SetButtonSoundVolume(float volume);
  float buttonSoundVolume() const { return buttonVolume_; }
  // A button press at `volume` (the panels' own master volume), scaled by the button-sound volume.
  bool PlayButtonSound(std::string_view name, float volume = 1);

  // ---- what plays ----
  bool IsPlaying(std::string_view name) const;
  // Names of the sounds playing (music last), optionally of one category.
  std::vector<std::string> Playing(std::string_view category = {}) const;
  // The item that last started playing in the category; empty when none has.
  std::string LastPlayed(std::string_view category) const;
  // Fired on every sound that starts.
  Notification<const SoundPlay&> played;

  // Advances voices by `dt` seconds of game time; Install calls it every frame.
  void Update(float dt);

 private:
  struct Item {
    std::string name;
    std::string category;
    std::shared_ptr<const SoundClip> clip;
    float volume = 1;
    bool loop = false;
  };
  struct Voice {
    std::string name;
    std::string category;
    bool loop = false;
    bool button = false;
    bool music = false;
    float volume = 1;
    float remaining = 0;  // seconds, for voices that do not loop
    int channel = -1;     // mixer channel when a device is open
  };
  const Item* FindItem(std::string_view name) const;
  bool StartVoice(const Item& item, float volume, bool button);
  void StopVoice(Voice& v);
  void StartMusicVoice(const Item& item, float volume);
  bool VoiceAudible(const Voice& v) const;
  void ApplyVolume(const Voice& v);
  void Announce(const Voice& v);
  bool OpenDevice();
  void CloseDevice();

  std::map<std::string, std::vector<std::string>, std::less<>> categories_;
  std::map<std::string, Item, std::less<>> items_;
  std::vector<Voice> voices_;  // oldest first
  std::optional<Voice> music_;
  std::map<std::string, std::string, std::less<>> lastPlayed_;
  bool effectsMuted_ = false;
  bool musicEnabled_ = true;
  float buttonVolume_ = 1;
  bool device_ = false;
  const MixerLibrary* mix_ = nullptr;  // loaded when a device first opens
  std::uint64_t opening_ = 0;  // which device opening the mixer's chunks belong to
};

// Writes a "sound" trace event for every sound the service starts.
void TraceSounds(AudioService& audio);

}  // namespace rt
