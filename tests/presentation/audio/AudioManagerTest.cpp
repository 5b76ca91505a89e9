/*
 * Checks how the static AudioManager keeps the effects and music switches in step across the save
 * store, the audio service, the panels' button-sound player and the event bus. Each test opens a
 * GameRun on a scratch directory, calls the manager and compares what these hold. A restart is
 * played by ending one GameRun and opening another on the same directory, and Init is what carries
 * the stored switches into the new run's service.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioSettingsFixture.h"
#include "platform/runtime/Log.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/AudioRecords.h"
#include "platform/ui_panels/Panels.h"

namespace {

using Names = std::vector<std::string>;
using Orvik::Audio::AudioCategory;

TEST(AudioManagerTest, AFreshInstallTurnsBothSwitchesOnAndStoresThem) {
  ScratchDir dir;
  GameRun run(dir.path());
  // Both switches start opposite to the expected result, so Init has to change them for the test
  // to pass.
  run.audio->SetEffectsMuted(true);  // Init applies the stored state, not the service's
  run.audio->SetMusicEnabled(false);
  ASSERT_FALSE(run.store.HasKey("SFXSTATUS"));
  ASSERT_FALSE(run.store.HasKey("MUSICSTATUS"));

  AudioManager::Init();

  EXPECT_TRUE(AudioManager::isSoundEnabled());
  EXPECT_TRUE(AudioManager::isMusicEnabled());
  EXPECT_FLOAT_EQ(rt::ButtonSoundPlayer::Get().masterVolume, 1);
  ASSERT_TRUE(run.store.HasKey("SFXSTATUS"));
  ASSERT_TRUE(run.store.HasKey("MUSICSTATUS"));
  EXPECT_TRUE(run.store.GetBool("SFXSTATUS", false));
  EXPECT_TRUE(run.store.GetBool("MUSICSTATUS", false));
  // Init announces both switches on the bus, effects before music.
  EXPECT_EQ(run.bus.events, (Names{"sfx on", "music on"}));
}

// Stored effects off: panel button presses stay silent, press after press, until effects
// are switched on again; a press never changes the audio service's own switches.
TEST(AudioManagerTest, ButtonPressesFollowTheEffectsSwitchAndNeverTurnSoundBackOn) {
  ScratchDir dir;
  GameRun run(dir.path());
  // Stored before Init, as if an earlier run had left it.
  run.store.SetBool("SFXSTATUS", false);
  AudioManager::Init();
  AudioManager::ConnectPanelButtonSounds(*run.audio);
  auto& buttons = rt::ButtonSoundPlayer::Get();
  for (int press = 0; press < 3; ++press) buttons.Play("sfx_coin");
  // A silent press may leave no record or one marked inaudible; either passes.
  for (const auto& p : run.plays) EXPECT_FALSE(p.audible) << p.name << " sounded with effects off";
  EXPECT_FLOAT_EQ(run.audio->buttonSoundVolume(), 1) << "a press must not change the service's button volume";

  AudioManager::ToggleSfx(true);
  // Drops the records of the silent presses, so that the one counted below is the new press.
  run.plays.clear();
  buttons.Play("sfx_coin");
  ASSERT_EQ(run.plays.size(), 1u);
  EXPECT_TRUE(run.plays[0].audible);
}

TEST(AudioManagerTest, SwitchesGoToTheServiceTheBusAndTheStore) {
  ScratchDir dir;
  GameRun run(dir.path());
  AudioManager::ToggleSfx(false);
  EXPECT_TRUE(run.audio->effectsMuted());
  EXPECT_FLOAT_EQ(rt::ButtonSoundPlayer::Get().masterVolume, 0) << "the panels' own button-sound player goes quiet";
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check as well.
  EXPECT_FALSE(run.store.GetBool("SFXSTATUS", true));
  EXPECT_TRUE(run.audio->musicEnabled()) << "music is its own switch";

  AudioManager::ToggleMusic(false);
  EXPECT_FALSE(run.audio->musicEnabled());
  EXPECT_FALSE(run.store.GetBool("MUSICSTATUS", true));

  // Flipping starts from the current state: music was just switched off, so it comes on, and
  // effects stay off until their own flip.
  AudioManager::FlipMusic();
  EXPECT_TRUE(AudioManager::isMusicEnabled());
  EXPECT_FALSE(AudioManager::isSoundEnabled());
  AudioManager::FlipSFX();
  EXPECT_TRUE(AudioManager::isSoundEnabled());
  EXPECT_FLOAT_EQ(rt::ButtonSoundPlayer::Get().masterVolume, 1);
  EXPECT_TRUE(run.store.GetBool("SFXSTATUS", false));
  EXPECT_TRUE(run.store.GetBool("MUSICSTATUS", false));
  EXPECT_EQ(run.bus.events, (Names{"sfx off", "music off", "music on", "sfx on"}));

  AudioManager::ToggleSfx(true);
  EXPECT_EQ(run.bus.events.back(), "sfx on") << "a switch to the same state is announced again";
}

TEST(AudioManagerTest, SettingsSurviveARestartThroughTheSaveStore) {
  ScratchDir dir;
  struct Case {
    bool sfx, music;
  };
  // The cases share one directory, so each starts from the switches the case before it stored.
  // Ending with both on shows that a stored "off" can be overwritten.
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "sfx " << c.sfx << " music " << c.music);
    {
      // Lives in its own block so that this run has ended before the next one opens the same
      // store.
      GameRun first(dir.path());
      AudioManager::Init();
      AudioManager::ToggleSfx(c.sfx);
      AudioManager::ToggleMusic(c.music);
    }
    GameRun second(dir.path());
    EXPECT_FALSE(second.audio->effectsMuted()) << "a new service starts with sound";
    AudioManager::Init();
    EXPECT_EQ(second.audio->effectsMuted(), !c.sfx);
    EXPECT_EQ(second.audio->musicEnabled(), c.music);
    // Init announces the stored values in the new run, not the defaults.
    EXPECT_EQ(second.bus.events, (Names{c.sfx ? "sfx on" : "sfx off", c.music ? "music on" : "music off"}));
  }
}

TEST(AudioManagerTest, WithoutAnAudioServiceSoundsAreSkippedAndSwitchesAreStillKept) {
  ScratchDir dir;
  {
    // No service is created and run.audio stays null, so only the manager, the store and the bus
    // may be used in this block.
    GameRun run(dir.path(), false);
    AudioManager::PlaySFX("sfx_coin");
    AudioManager::StopSFX("sfx_coin");
    AudioManager::StopSFX(AudioCategory::ARSCAN);
    AudioManager::PlayMusic("bgm_main");
    EXPECT_EQ(AudioManager::currentMusicID, "") << "nothing started, so a later call may start it";

    EXPECT_TRUE(AudioManager::isSoundEnabled()) << "fresh install";
    AudioManager::ToggleSfx(false);
    // With nothing stored music counts as on, so the first flip turns it off.
    AudioManager::FlipMusic();
    EXPECT_FALSE(AudioManager::isSoundEnabled());
    EXPECT_FALSE(AudioManager::isMusicEnabled());
    EXPECT_EQ(run.bus.events, (Names{"sfx off", "music off"}));
  }
  GameRun later(dir.path());
  // The service exists this time, and Init hands it the switches stored while there was none.
  AudioManager::Init();
  EXPECT_TRUE(later.audio->effectsMuted());
  EXPECT_FALSE(later.audio->musicEnabled());
}

TEST(AudioManagerTest, PlayMusicStartsANameOnceAndANewNameAtOnce) {
  ScratchDir dir;
  {
    GameRun run(dir.path());
    EXPECT_EQ(AudioManager::currentMusicID, "");
    AudioManager::PlayMusic("bgm_main");
    // The name equals currentMusicID, so the call is dropped and one play is recorded.
    AudioManager::PlayMusic("bgm_main");
    ASSERT_EQ(run.plays.size(), 1u);
    EXPECT_TRUE(run.plays[0].music);
    EXPECT_FLOAT_EQ(run.plays[0].volume, 1);

    // Even after the music was stopped by other means, the same name does not start it again.
    run.audio->StopMusic();
    // Stopping through the service leaves currentMusicID at "bgm_main", and that id, not what is
    // sounding, decides whether to start.
    AudioManager::PlayMusic("bgm_main");
    EXPECT_EQ(run.plays.size(), 1u);
    EXPECT_EQ(run.audio->currentMusic(), "");

    AudioManager::PlayMusic("bgm_minigame");
    EXPECT_EQ(AudioManager::currentMusicID, "bgm_minigame");
    EXPECT_EQ(run.audio->currentMusic(), "bgm_minigame");
    EXPECT_EQ(run.plays.size(), 2u);
  }
  GameRun nextRun(dir.path());
  EXPECT_EQ(AudioManager::currentMusicID, "") << "a new run starts with no music";
  // Starts although the run before ended on the same name, because the remembered id did not carry
  // over.
  AudioManager::PlayMusic("bgm_minigame");
  EXPECT_EQ(nextRun.audio->currentMusic(), "bgm_minigame");
}

TEST(AudioManagerTest, EffectsPlayAndStopByNameAndByCategory) {
  ScratchDir dir;
  GameRun run(dir.path());
  AudioManager::PlayMusic("bgm_main");
  for (const char* name : {"sfx_coin", "sfx_hit", "SFX_Scan_Success", "sfx_pop", "sfx_nothing"}) AudioManager::PlaySFX(name);
  // No time passes in this test, so even the half-second coin is still playing. The effects are
  // listed in starting order, with the music last although it started first.
  EXPECT_EQ(run.audio->Playing(), (Names{"sfx_coin", "sfx_hit", "SFX_Scan_Success", "sfx_pop", "bgm_main"}));
  EXPECT_TRUE(rt::Log::Contains("sfx_nothing")) << "the service reports the unknown name";

  AudioManager::StopSFX("sfx_hit");
  EXPECT_EQ(run.audio->Playing(), (Names{"sfx_coin", "SFX_Scan_Success", "sfx_pop", "bgm_main"}));
  // Stops both sounds registered under ARSCAN, the scan jingle and the pop, and leaves the coin,
  // which belongs to SFX.
  AudioManager::StopSFX(AudioCategory::ARSCAN);
  EXPECT_EQ(run.audio->Playing(), (Names{"sfx_coin", "bgm_main"}));
  EXPECT_TRUE(run.audio->Playing("ARSCAN").empty());
  AudioManager::StopSFX(AudioCategory::SFX);
  EXPECT_EQ(run.audio->Playing(), (Names{"bgm_main"}));
}

TEST(AudioRecordsTest, CategoriesAreNamedByTheirMembersAndAnItemRegisteredTwiceKeepsTheFirst) {
  EXPECT_EQ(Orvik::Audio::ToString(AudioCategory::MUSIC), "MUSIC");
  EXPECT_EQ(Orvik::Audio::ToString(AudioCategory::SFX), "SFX");
  EXPECT_EQ(Orvik::Audio::ToString(AudioCategory::ARSCAN), "ARSCAN");

  rt::AudioService audio(true);
  // Both lists hold "sfx_coin", but with different categories, clip lengths and looping, so the
  // checks below can tell which registration won.
  AudioListData earlier{{{AudioCategory::SFX, {{ClipOf("coin_a", 0.5f), "sfx_coin", false}}}}};
  AudioListData later{{
      {AudioCategory::ARSCAN, {{ClipOf("coin_b", 3), "sfx_coin", true}, {ClipOf("scan", 1.1f), "SFX_Scan_Success", false}}},
      {AudioCategory::MUSIC, {{ClipOf("bgm", 16), "bgm_main", true}}},
      {AudioCategory::SFX, {}},
  }};
  RegisterAudioList(audio, earlier);
  RegisterAudioList(audio, later);
  EXPECT_EQ(audio.CategoryOf("sfx_coin"), "SFX");
  EXPECT_EQ(audio.CategoryOf("SFX_Scan_Success"), "ARSCAN");
  EXPECT_EQ(audio.CategoryOf("bgm_main"), "MUSIC");
  audio.Play("sfx_coin");
  // Just past the half-second clip; the three-second looping clip would still be playing.
  audio.Update(0.6f);
  EXPECT_FALSE(audio.IsPlaying("sfx_coin")) << "the earlier half-second clip, not the later looping one";

  // The later list also names "sfx_coin", so removing it takes out the item that the earlier list
  // registered.
  RemoveAudioList(audio, later);
  EXPECT_FALSE(audio.HasItem("sfx_coin")) << "removal goes by name";
  EXPECT_FALSE(audio.HasItem("bgm_main"));
  EXPECT_TRUE(audio.ItemsIn("ARSCAN").empty());
}

}  // namespace
