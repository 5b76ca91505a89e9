/*
 * Keeps the record of which sounds play and mirrors it onto SDL_mixer channels when a device is
 * open. A play looks up its item, builds a voice, starts the channel if there is one, and then
 * announces the sound to listeners. Update counts down the voices that do not loop and drops them
 * at zero, with or without a device. Calls into the mixer depend on device_, which is true only
 * between a successful OpenDevice and CloseDevice.
 */
#include "platform/audio/AudioService.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/MixerLibrary.h"
#include "platform/audio/SoundClipImpl.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace rt {
namespace {

// Channel 0 is the music channel; effect voices use 1..kMaxVoices.
constexpr int kMusicChannel = 0;
// 31 effect voices plus the music channel make 32 channels, numbered 0 to 31.
constexpr int kChannels = AudioService::kMaxVoices + 1;

// SDL_mixer has one device per process: a second service with sound runs silent.
bool g_deviceTaken = false;
// Grows by one with each successful opening, the first being 1, so the default opening_ of 0
// matches none.
std::uint64_t g_lastOpening = 0;

// NaN and both infinities become 0, so a broken volume is silent rather than loud.
float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and 0.3 gives 38.4, rounded to 38.
int MixerVolume(float v) { return int(std::lround(Clamp01(v) * MIX_MAX_VOLUME)); }

}  // namespace

AudioService::AudioService(bool silent) {
  if (!silent) device_ = OpenDevice();
}

AudioService::~AudioService() {
  // Voices must stop while the device is still open, because halting a channel goes through the
  // mixer.
  StopAll();
  CloseDevice();
}

AudioService& AudioService::Install(Engine& engine, bool silent) {
  // When the service exists already, `silent` is ignored and no second frame callback is added,
  // which would make voices run out twice as fast.
  if (auto* existing = engine.GetService<AudioService>()) return *existing;
  auto& audio = engine.AddService<AudioService>(silent);
  engine.AddFrameCallback([&audio, &engine] {
    audio.Update(engine.deltaTime());
    return true;
  });
  return audio;
}

AudioService* AudioService::Find() { return Engine::Exists() ? Engine::Get().GetService<AudioService>() : nullptr; }

// Each failure after SDL's audio subsystem has started shuts it down again, keeping SDL's init
// count balanced. mix_ can be set even when this returns false, so test device_, not mix_, before
// using the mixer.
bool AudioService::OpenDevice() {
  if (g_deviceTaken) {
    Log::Info("Audio: the sound device is in use by another audio service; running silent");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); running silent");
    return false;
  }
  std::string error;
  mix_ = MixerLibrary::Get(error);
  if (!mix_) {
    Log::Info("Audio: no sound mixer (" + error + "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // 44100 Hz, signed 16-bit samples, stereo, with a buffer of 1024 sample frames.
  if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info(std::string("Audio: cannot open the audio device (") + SDL_GetError() + "); running silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix_->AllocateChannels(kChannels);
  mix_->ReserveChannels(1);  // the music channel is never picked for an effect
  g_deviceTaken = true;
  opening_ = ++g_lastOpening;
  return true;
}

void AudioService::CloseDevice() {
  // A silent service leaves here, so it cannot release the device flag that another service holds.
  if (!device_) return;
  mix_->HaltChannel(-1);
  mix_->CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = false;
  g_deviceTaken = false;
}

// ---- items and categories ----

void AudioService::CreateCategory(std::string_view category) {
  if (!HasCategory(category)) categories_.emplace(std::string(category), std::vector<std::string>{});
}

bool AudioService::HasCategory(std::string_view category) const { return categories_.contains(category); }

bool AudioService::AddItem(std::string_view category, std::string_view name, std::shared_ptr<const SoundClip> clip,
                           float volume, bool loop) {
  if (!clip) {
    Log::Warning("Audio: sound item '" + std::string(name) + "' has no clip; not added");
    return false;
  }
  // Checked before the category is made, so a refused duplicate does not leave a new empty
  // category behind.
  if (HasItem(name)) return false;
  CreateCategory(category);
  categories_.find(category)->second.emplace_back(name);
  items_.emplace(std::string(name), Item{std::string(name), std::string(category), std::move(clip), Clamp01(volume), loop});
  return true;
}

bool AudioService::AddItem(std::string_view category, std::string_view name, const std::filesystem::path& file,
                           float volume, bool loop) {
  // Looked up before loading, so a duplicate name costs no file access; a null clip is reported by
  // the other overload.
  if (HasItem(name)) return false;
  return AddItem(category, name, std::shared_ptr<const SoundClip>(SoundClip::Load(file)), volume, loop);
}

bool AudioService::HasItem(std::string_view name) const { return items_.contains(name); }

const AudioService::Item* AudioService::FindItem(std::string_view name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : &it->second;
}

std::string AudioService::CategoryOf(std::string_view name) const {
  const Item* item = FindItem(name);
  return item ? item->category : std::string();
}

std::vector<std::string> AudioService::ItemsIn(std::string_view category) const {
  auto it = categories_.find(category);
  return it == categories_.end() ? std::vector<std::string>{} : it->second;
}

bool AudioService::RemoveItem(std::string_view name) {
  auto it = items_.find(name);
  if (it == items_.end()) return false;
  // Stopping first keeps voices from outliving their item. The category lookup below cannot miss,
  // since AddItem made the category and categories are not removed.
  Stop(name);
  auto& list = categories_.find(it->second.category)->second;
  std::erase(list, it->second.name);
  items_.erase(it);
  return true;
}

// ---- voices ----

bool AudioService::VoiceAudible(const Voice& v) const {
  // Music follows only its own switch, and button sounds only their volume, so muting effects
  // leaves both audible.
  if (v.music) return musicEnabled_;
  if (v.button) return buttonVolume_ > 0;
  return !effectsMuted_;
}

void AudioService::ApplyVolume(const Voice& v) {
  // The channel check matters: the mixer takes -1 to mean every channel.
  if (!device_ || v.channel < 0) return;
  // An item at 0.5 played at 0.5 has volume 0.25; as a button sound with button volume 0.5 it gets
  // 0.125, mixer level 16. The voice's own volume is not changed, so switching sound back on
  // restores the level.
  float gain = v.volume;
  if (v.button) gain *= buttonVolume_;
  if (!VoiceAudible(v)) gain = 0;
  mix_->Volume(v.channel, MixerVolume(gain));
}

void AudioService::Announce(const Voice& v) {
  lastPlayed_[v.category] = v.name;
  // Listeners get a copy, not the voice, so one that starts or stops sounds does not invalidate
  // what it is reading.
  SoundPlay play{v.name, v.category, v.music, v.loop, v.volume, VoiceAudible(v)};
  played.Invoke(play);
}

bool AudioService::StartVoice(const Item& item, float volume, bool button) {
  // Channels are handed out by the service, not the mixer, so a channel always belongs to
  // exactly one voice of the state.
  if (int(voices_.size()) >= kMaxVoices) {
    StopVoice(voices_.front());
    voices_.erase(voices_.begin());
  }
  Voice v;
  v.name = item.name;
  v.category = item.category;
  v.loop = item.loop;
  v.button = button;
  v.volume = item.volume * Clamp01(volume);
  v.remaining = item.clip->length();
  if (device_) {
    // Takes the lowest effect channel no voice holds. At most 30 voices remain after the eviction
    // above, so one of the 31 is free.
    for (int ch = 1; ch < kChannels && v.channel < 0; ++ch)
      if (std::none_of(voices_.begin(), voices_.end(), [ch](const Voice& o) { return o.channel == ch; })) v.channel = ch;
    if (Mix_Chunk* chunk = ChunkFor(*item.clip, opening_)) {
      // Voices end by game time, so a forgotten voice's channel may still be sounding; it is
      // halted before reuse. The volume is set before the start so that a muted sound is not heard
      // at the channel's previous level.
      mix_->HaltChannel(v.channel);
      ApplyVolume(v);
      if (mix_->PlayChannelTimed(v.channel, chunk, item.loop ? -1 : 0, -1) < 0)
        Log::Warning("Audio: cannot play '" + item.name + "': " + SDL_GetError());
    }
  }
  // Added even when the chunk is missing or the mixer refuses to play, so the record matches that
  // of a silent service.
  voices_.push_back(v);
  Announce(voices_.back());
  return true;
}

void AudioService::StopVoice(Voice& v) {
  if (device_ && v.channel >= 0) mix_->HaltChannel(v.channel);
  v.channel = -1;
}

bool AudioService::Play(std::string_view name, float volume) {
  const Item* item = FindItem(name);
  if (!item) {
    Log::Warning("Audio: no sound item '" + std::string(name) + "'");
    return false;
  }
  return StartVoice(*item, volume, false);
}

bool AudioService::PlayButtonSound(std::string_view name, float volume) {
  const Item* item = FindItem(name);
  if (!item) {
    Log::Warning("Audio: no sound item '" + std::string(name) + "'");
    return false;
  }
  return StartVoice(*item, volume, true);
}

void AudioService::Stop(std::string_view name) {
  // Channels are halted before the voices are erased, as erasing only forgets them and the mixer
  // would play on.
  for (auto& v : voices_)
    if (v.name == name) StopVoice(v);
  std::erase_if(voices_, [&](const Voice& v) { return v.name == name; });
  if (music_ && music_->name == name) StopMusic();
}

void AudioService::StopCategory(std::string_view category) {
  for (auto& v : voices_)
    if (v.category == category) StopVoice(v);
  std::erase_if(voices_, [&](const Voice& v) { return v.category == category; });
  if (music_ && music_->category == category) StopMusic();
}

void AudioService::StopAll() {
  for (auto& v : voices_) StopVoice(v);
  voices_.clear();
  StopMusic();
}

// ---- music ----

bool AudioService::PlayMusic(std::string_view name, float volume) {
  const Item* item = FindItem(name);
  if (!item) {
    Log::Warning("Audio: no sound item '" + std::string(name) + "'");
    return false;
  }
  // The new volume is ignored here; use RestartMusic to apply it.
  if (music_ && music_->name == name) return true;
  StopMusic();
  Voice v;
  v.name = item->name;
  v.category = item->category;
  v.loop = item->loop;
  v.volume = item->volume * Clamp01(volume);
  v.remaining = item->clip->length();
  v.channel = kMusicChannel;
  v.music = true;
  music_ = v;
  if (device_) {
    if (Mix_Chunk* chunk = ChunkFor(*item->clip, opening_)) {
      ApplyVolume(*music_);
      if (mix_->PlayChannelTimed(kMusicChannel, chunk, item->loop ? -1 : 0, -1) < 0)
        Log::Warning("Audio: cannot play music '" + item->name + "': " + SDL_GetError());
    }
  }
  Announce(*music_);
  return true;
}

bool AudioService::RestartMusic(std::string_view name, float volume) {
  // Stopping first gets past PlayMusic's early return for the item already playing.
  if (music_ && music_->name == name) StopMusic();
  return PlayMusic(name, volume);
}

void AudioService::StopMusic() {
  if (!music_) return;
  if (device_) mix_->HaltChannel(kMusicChannel);
  music_.reset();
}

const std::string& AudioService::currentMusic() const {
  // Gives the returned reference something lasting to point to when no music plays.
  static const std::string kNone;
  return music_ ? music_->name : kNone;
}

// ---- switches ----

void AudioService::SetEffectsMuted(bool muted) {
  effectsMuted_ = muted;
  // Button voices are included, but their level comes out unchanged.
  for (auto& v : voices_) ApplyVolume(v);
}

void AudioService::SetMusicEnabled(bool enabled) {
  musicEnabled_ = enabled;
  if (music_) ApplyVolume(*music_);
}

void AudioService::SetButtonSoundVolume(float volume) {
  buttonVolume_ = Clamp01(volume);
  for (auto& v : voices_)
    if (v.button) ApplyVolume(v);
}

// ---- what plays ----

bool AudioService::IsPlaying(std::string_view name) const {
  return (music_ && music_->name == name) ||
         std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; });
}

std::vector<std::string> AudioService::Playing(std::string_view category) const {
  std::vector<std::string> out;
  // Overlapping voices of one item list its name once each, and muted ones count as playing.
  for (auto& v : voices_)
    if (category.empty() || v.category == category) out.push_back(v.name);
  if (music_ && (category.empty() || music_->category == category)) out.push_back(music_->name);
  return out;
}

std::string AudioService::LastPlayed(std::string_view category) const {
  // The entry stays after the sound ends or its item is removed.
  auto it = lastPlayed_.find(category);
  return it == lastPlayed_.end() ? std::string() : it->second;
}

void AudioService::Update(float dt) {
  // A 1 s clip with dt 0.4 goes to 0.6, 0.2, then -0.2, and is dropped on the third update. With
  // dt 0 nothing ages.
  for (auto& v : voices_)
    if (!v.loop) v.remaining -= dt;
  // The mixer's channel has run out by itself; only the state forgets the voice.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.remaining <= 0; });
  if (music_ && !music_->loop) {
    music_->remaining -= dt;
    if (music_->remaining <= 0) music_.reset();
  }
}

void TraceSounds(AudioService& audio) {
  audio.played.AddListener([](const SoundPlay& s) {
    // `audible` is fixed at the start of the sound; later muting writes no event.
    Trace::Emit("sound", {{"name", s.name}, {"category", s.category}, {"music", s.music}, {"audible", s.audible}});
  });
}

}  // namespace rt
