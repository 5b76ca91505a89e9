#pragma once
// One run of the game for the audio settings tests: a runtime with its save store in a
// directory that outlives the run, a silent audio service holding a few sounds, and a record
// of the toggle events on the event bus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "SceneFixture.h"
#include "minigame/EventController.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"
#include "platform/store/SaveStore.h"

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "glintmask-audio-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::shared_ptr<rt::SoundClip> ClipOf(const std::string& name, float seconds) {
  return rt::SoundClip::FromSamples(name, std::vector<std::int16_t>(std::size_t(seconds * 8000), 0), 8000);
}

struct BusRecord {
  std::vector<std::string> events;
  void OnSfx(bool v) { events.push_back(std::string("sfx ") + (v ? "on" : "off")); }
  void OnMusic(bool v) { events.push_back(std::string("music ") + (v ? "on" : "off")); }
};

struct GameRun : SceneFixture {
  rt::SaveStore& store;
  rt::AudioService* audio = nullptr;
  BusRecord bus;
  std::vector<rt::SoundPlay> plays;

  // `withAudio` false: the audio service has not been created yet.
  explicit GameRun(const std::filesystem::path& dataDir, bool withAudio = true)
      : store(engine.AddService<rt::SaveStore>(dataDir)) {
    if (withAudio) {
      audio = &rt::AudioService::Install(engine, true);
      audio->AddItem("MUSIC", "bgm_main", ClipOf("bgm_main", 2), 1, true);
      audio->AddItem("MUSIC", "bgm_minigame", ClipOf("bgm_minigame", 2), 1, true);
      audio->AddItem("SFX", "sfx_coin", ClipOf("sfx_coin", 0.5f));
      audio->AddItem("SFX", "sfx_hit", ClipOf("sfx_hit", 0.42f), 1, true);
      audio->AddItem("ARSCAN", "SFX_Scan_Success", ClipOf("SFX_Scan_Success", 1.1f), 1, true);
      audio->AddItem("ARSCAN", "sfx_pop", ClipOf("sfx_pop", 0.16f), 1, true);
      audio->played.AddListener([this](const rt::SoundPlay& p) { plays.push_back(p); });
    }
    EventController::OnSFXToggleChangedEvent.Subscribe(&bus, &BusRecord::OnSfx);
    EventController::OnMusicToggleChangedEvent.Subscribe(&bus, &BusRecord::OnMusic);
  }
  ~GameRun() {
    EventController::OnSFXToggleChangedEvent.Unsubscribe(&bus, &BusRecord::OnSfx);
    EventController::OnMusicToggleChangedEvent.Unsubscribe(&bus, &BusRecord::OnMusic);
  }
};
