#pragma once
// The player's two sound switches (effects, music), applied to the audio service and kept in
// the save store, and sounds played by name for the rest of the game.
#include <string>

#include "presentation/audio/AudioRecords.h"

namespace rt {
class AudioService;
}

class AudioManager {
 public:
  static constexpr const char* ID_SFX_SAVE = "SFXSTATUS";
  static constexpr const char* ID_MUSIC_SAVE = "MUSICSTATUS";

  // The music last started through PlayMusic; empty at start (and with every new runtime).
  static inline std::string currentMusicID;

  // Read from the audio service; from the stored switch while there is none.
  static bool isSoundEnabled();
  static bool isMusicEnabled();

  // Applies the stored switches (both on for a fresh install). Once, at start-up.
  static void Init();
  // Switch to the given state, announce it on the event bus and store it.
  static void ToggleSfx(bool flag);
  static void ToggleMusic(bool flag);
  static void FlipSFX();
  // Panel button presses sound through `audio`, at the panel player's master volume.
  static void ConnectPanelButtonSounds(rt::AudioService& audio);
  static void FlipMusic();

  // Starts a music item unless it is the one started last.
  static void PlayMusic(const std::string& musicID);
  // Do nothing while there is no audio service.
  static void PlaySFX(const std::string& sfxID);
  static void StopSFX(const std::string& sfxID);
  static void StopSFX(Orvik::Audio::AudioCategory category);
};
