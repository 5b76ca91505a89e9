/*
 * Checks the audio service's record of what sounds, including category, volume and audibility,
 * mostly without a sound device. The fixture makes a silent service, registers clips of known
 * length and collects the play notifications in a list; its tests move time with Update instead of
 * waiting. Effects run as voices, limited in number, while music has one channel of its own. The
 * last two tests leave the fixture: one installs the service in an engine that advances it with
 * the frames, the other opens a device on SDL's dummy driver and expects the same bookkeeping.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "SceneFixture.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClipImpl.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"

namespace {

using Names = std::vector<std::string>;

// A silent service holding one looping music track, two effects and a scanned-object sound.
struct AudioServiceTest : ::testing::Test {
  rt::AudioService audio{true};
  // Entries are in the order the sounds started and stay after a sound ends, so the size counts
  // starts, not sounds now playing.
  std::vector<rt::SoundPlay> plays;

  void SetUp() override {
    // The log is shared by the whole process; clearing it keeps messages of earlier tests from
    // satisfying a Contains check.
    rt::Log::Clear();
    ASSERT_TRUE(audio.AddItem("MUSIC", "bgm_main", ClipOf("bgm_main", 16), 1, true));
    ASSERT_TRUE(audio.AddItem("MUSIC", "bgm_minigame", ClipOf("bgm_minigame", 16), 1, true));
    // A volume other than 1, so that its share in the reported volume shows: 0.8 x 0.5 = 0.4.
    ASSERT_TRUE(audio.AddItem("SFX", "sfx_coin", ClipOf("sfx_coin", 0.5f), 0.8f));
    ASSERT_TRUE(audio.AddItem("SFX", "sfx_loop", ClipOf("sfx_loop", 0.3f), 1, true));
    ASSERT_TRUE(audio.AddItem("ARSCAN", "SFX_Scan_Success", ClipOf("SFX_Scan_Success", 1.1f)));
    audio.played.AddListener([this](const rt::SoundPlay& p) { plays.push_back(p); });
  }
};

TEST_F(AudioServiceTest, PlayShowsWhatSoundsAndWhatPlayedLastPerCategoryUntilTheClipEnds) {
  EXPECT_TRUE(audio.silent());
  EXPECT_TRUE(audio.Play("sfx_coin", 0.5f));
  EXPECT_TRUE(audio.Play("SFX_Scan_Success"));
  EXPECT_TRUE(audio.Play("sfx_loop"));

  // Names come in the order the sounds were started; giving a category filters the list without
  // reordering it.
  EXPECT_EQ(audio.Playing(), (Names{"sfx_coin", "SFX_Scan_Success", "sfx_loop"}));
  EXPECT_EQ(audio.Playing("SFX"), (Names{"sfx_coin", "sfx_loop"}));
  EXPECT_EQ(audio.LastPlayed("SFX"), "sfx_loop");
  EXPECT_EQ(audio.LastPlayed("ARSCAN"), "SFX_Scan_Success");
  EXPECT_EQ(audio.LastPlayed("MUSIC"), "");

  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].name, "sfx_coin");
  EXPECT_EQ(plays[0].category, "SFX");
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f) << "item volume times play volume";
  EXPECT_FALSE(plays[0].loop);
  EXPECT_FALSE(plays[0].music);
  EXPECT_TRUE(plays[2].loop);

  audio.Update(0.4f);
  EXPECT_TRUE(audio.IsPlaying("sfx_coin"));
  audio.Update(0.2f);
  EXPECT_FALSE(audio.IsPlaying("sfx_coin")) << "0.5 s clip is over after 0.6 s";
  EXPECT_TRUE(audio.IsPlaying("SFX_Scan_Success"));
  // Far beyond the 1.1 s of the scan sound, so what remains does so because it loops.
  audio.Update(10);
  EXPECT_EQ(audio.Playing(), (Names{"sfx_loop"})) << "a looping sound goes on";
  EXPECT_EQ(audio.LastPlayed("SFX"), "sfx_loop") << "last played outlives the sound";
}

TEST_F(AudioServiceTest, AnUnknownItemPlaysNothingAndIsLogged) {
  EXPECT_FALSE(audio.Play("sfx_nothing"));
  EXPECT_FALSE(audio.PlayMusic("bgm_nothing"));
  EXPECT_TRUE(audio.Playing().empty());
  EXPECT_TRUE(plays.empty());
  EXPECT_TRUE(rt::Log::Contains("sfx_nothing"));
  EXPECT_TRUE(rt::Log::Contains("bgm_nothing"));
  // Nothing is checked after these two calls: stopping an unknown item or category just has to
  // return normally.
  audio.Stop("sfx_nothing");
  audio.StopCategory("NOPE");
}

TEST_F(AudioServiceTest, StopAndStopCategoryEndOnlyWhatTheyName) {
  struct Case {
    // A plain function pointer is enough because the lambdas in the table capture nothing and get
    // the service as an argument.
    const char* what;
    void (*stop)(rt::AudioService&);
    Names left;
  };
  const Case cases[] = {
      {"Stop(sfx_coin) ends both its voices", [](rt::AudioService& a) { a.Stop("sfx_coin"); },
       {"sfx_loop", "SFX_Scan_Success", "bgm_main"}},
      {"Stop of the music item ends the music", [](rt::AudioService& a) { a.Stop("bgm_main"); },
       {"sfx_coin", "sfx_loop", "sfx_coin", "SFX_Scan_Success"}},
      {"StopCategory(SFX)", [](rt::AudioService& a) { a.StopCategory("SFX"); }, {"SFX_Scan_Success", "bgm_main"}},
      {"StopCategory(ARSCAN)", [](rt::AudioService& a) { a.StopCategory("ARSCAN"); },
       {"sfx_coin", "sfx_loop", "sfx_coin", "bgm_main"}},
      {"StopCategory(MUSIC) ends the music channel", [](rt::AudioService& a) { a.StopCategory("MUSIC"); },
       {"sfx_coin", "sfx_loop", "sfx_coin", "SFX_Scan_Success"}},
      {"StopAll", [](rt::AudioService& a) { a.StopAll(); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share the fixture's service, so each begins by emptying it and then starts the same
    // five sounds.
    audio.StopAll();
    audio.Play("sfx_coin");
    audio.Play("sfx_loop");
    // The same item a second time starts a second voice instead of replacing the first, so its
    // name appears twice in the lists above.
    audio.Play("sfx_coin");
    audio.Play("SFX_Scan_Success");
    audio.PlayMusic("bgm_main");
    c.stop(audio);
    EXPECT_EQ(audio.Playing(), c.left);
    // The current music must agree with what sounds: the track's name while it plays, and an empty
    // name however it was stopped.
    EXPECT_EQ(audio.currentMusic(), audio.IsPlaying("bgm_main") ? "bgm_main" : "");
  }
}

TEST_F(AudioServiceTest, PlayMusicOfTheMusicPlayingGoesOnAndAnotherNameReplacesIt) {
  ASSERT_TRUE(audio.AddItem("MUSIC", "jingle", ClipOf("jingle", 1.0f)));  // does not loop
  EXPECT_TRUE(audio.PlayMusic("jingle"));
  audio.Update(0.6f);
  // Asking for the track already playing succeeds but neither restarts nor notifies. The times
  // prove it: 0.6 + 0.5 = 1.1 s is past the 1.0 s clip, while a restart here would have reached
  // just 0.5 s.
  EXPECT_TRUE(audio.PlayMusic("jingle"));
  EXPECT_EQ(plays.size(), 1u) << "not started again";
  audio.Update(0.5f);
  EXPECT_FALSE(audio.IsPlaying("jingle")) << "a restart would still be playing at 1.1 s";
  EXPECT_EQ(audio.currentMusic(), "");

  EXPECT_TRUE(audio.PlayMusic("bgm_main"));
  EXPECT_TRUE(audio.PlayMusic("bgm_minigame"));
  EXPECT_EQ(audio.currentMusic(), "bgm_minigame");
  EXPECT_EQ(audio.Playing(), (Names{"bgm_minigame"})) << "one music channel";
  EXPECT_EQ(audio.LastPlayed("MUSIC"), "bgm_minigame");
  // One start each for jingle, bgm_main and bgm_minigame; the repeated jingle added none.
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_TRUE(plays[2].music);
  EXPECT_TRUE(plays[2].loop);
  audio.Update(100);
  EXPECT_EQ(audio.currentMusic(), "bgm_minigame") << "looping music goes on";

  // The track has to be stopped first, because a request for music that is still playing would add
  // no entry.
  audio.StopMusic();
  EXPECT_TRUE(audio.PlayMusic("bgm_minigame"));
  EXPECT_EQ(plays.size(), 4u) << "stopped music starts again";
}

TEST_F(AudioServiceTest, MutingEffectsAndSwitchingMusicOffSilenceOnlyTheirOwnSounds) {
  audio.SetEffectsMuted(true);
  EXPECT_TRUE(audio.effectsMuted());
  audio.Play("sfx_coin");
  audio.PlayMusic("bgm_main");
  ASSERT_EQ(plays.size(), 2u);
  // The notification is sent even for a muted sound and carries whether it can be heard. A
  // listener must look at this flag instead of taking each notification as something audible.
  EXPECT_FALSE(plays[0].audible);
  EXPECT_TRUE(plays[1].audible) << "music is not an effect";
  EXPECT_EQ(audio.Playing(), (Names{"sfx_coin", "bgm_main"})) << "muted sounds keep their state";

  audio.SetEffectsMuted(false);
  // The mute is taken back as music is switched off, so the next two plays show the opposite
  // pairing: silent music and an audible effect.
  audio.SetMusicEnabled(false);
  EXPECT_FALSE(audio.musicEnabled());
  audio.StopMusic();
  // Music that is switched off still starts and becomes the current track; just its audible flag
  // is false.
  audio.PlayMusic("bgm_minigame");
  audio.Play("sfx_coin");
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_FALSE(plays[2].audible);
  EXPECT_TRUE(plays[3].audible);
  EXPECT_EQ(audio.currentMusic(), "bgm_minigame") << "music off keeps the track, to be heard when switched on";
  audio.SetMusicEnabled(true);
  EXPECT_TRUE(audio.musicEnabled());
  EXPECT_EQ(audio.currentMusic(), "bgm_minigame");
}

TEST_F(AudioServiceTest, ButtonSoundsFollowTheirOwnVolumeNotTheEffectsMute) {
  ASSERT_TRUE(audio.AddItem("UI", "sfx_button", ClipOf("sfx_button", 0.07f)));
  audio.SetEffectsMuted(true);
  // Played with effects muted and still audible, which sets button sounds apart from ordinary
  // effects.
  audio.PlayButtonSound("sfx_button");
  audio.SetButtonSoundVolume(0);
  EXPECT_FLOAT_EQ(audio.buttonSoundVolume(), 0);
  // Unmuting leaves the button volume of 0 as the one reason for the second sound to be inaudible.
  audio.SetEffectsMuted(false);
  audio.PlayButtonSound("sfx_button");
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_TRUE(plays[0].audible);
  EXPECT_FALSE(plays[1].audible);
  audio.SetButtonSoundVolume(7);
  EXPECT_FLOAT_EQ(audio.buttonSoundVolume(), 1) << "clamped to 0..1";
}

TEST_F(AudioServiceTest, AnItemAddedTwiceKeepsTheFirstAndRemovedItemsStopAndGo) {
  // Item names are unique across categories, not within one, so adding the name under ARSCAN is
  // refused and nothing of the new entry is taken over.
  EXPECT_FALSE(audio.AddItem("ARSCAN", "sfx_coin", ClipOf("other", 3), 1, true));
  EXPECT_EQ(audio.CategoryOf("sfx_coin"), "SFX");
  EXPECT_EQ(audio.ItemsIn("ARSCAN"), (Names{"SFX_Scan_Success"}));
  audio.Play("sfx_coin");
  // The refused clip lasts 3 s and loops, so it would still be sounding after 0.6 s.
  audio.Update(0.6f);
  EXPECT_FALSE(audio.IsPlaying("sfx_coin")) << "still the first 0.5 s clip, not looping";
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_FALSE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);

  // One voice to be removed, one to survive and a music track, so removal is seen to stop sounds
  // on both the voices and the music channel.
  audio.Play("sfx_loop");
  audio.Play("sfx_coin");
  audio.PlayMusic("bgm_main");
  EXPECT_TRUE(audio.RemoveItem("sfx_loop"));
  EXPECT_TRUE(audio.RemoveItem("bgm_main"));
  // A second removal finds nothing and reports false.
  EXPECT_FALSE(audio.RemoveItem("bgm_main"));
  EXPECT_EQ(audio.Playing(), (Names{"sfx_coin"}));
  EXPECT_EQ(audio.currentMusic(), "");
  EXPECT_FALSE(audio.HasItem("sfx_loop"));
  EXPECT_EQ(audio.CategoryOf("sfx_loop"), "");
  EXPECT_EQ(audio.ItemsIn("SFX"), (Names{"sfx_coin"}));
  // The category outlives the removal of one of its items.
  EXPECT_TRUE(audio.HasCategory("SFX"));
  EXPECT_FALSE(audio.Play("sfx_loop"));

  // The name comes back under a different category, so nothing of its former registration is left.
  EXPECT_TRUE(audio.AddItem("ARSCAN", "sfx_loop", ClipOf("again", 1)));
  EXPECT_EQ(audio.CategoryOf("sfx_loop"), "ARSCAN") << "a removed name can be registered anew";
}

TEST_F(AudioServiceTest, ItemsWithoutASoundAreRefused) {
  // The typed null selects the overload that takes a clip; the next line uses the one that takes a
  // path. Both must refuse without leaving an item behind.
  EXPECT_FALSE(audio.AddItem("SFX", "empty", std::shared_ptr<const rt::SoundClip>()));
  EXPECT_FALSE(audio.AddItem("SFX", "missing", std::filesystem::path("/nonexistent/sfx.wav")));
  EXPECT_FALSE(audio.HasItem("empty"));
  EXPECT_FALSE(audio.HasItem("missing"));
  EXPECT_TRUE(rt::Log::Contains("/nonexistent/sfx.wav"));
}

TEST_F(AudioServiceTest, ManyVoicesAtOnceDropTheOldest) {
  // Fills every voice. The looping sound goes first, which makes it the oldest, and as it does not
  // end by itself, its absence later can only mean that it was dropped.
  for (int i = 0; i < rt::AudioService::kMaxVoices; ++i) audio.Play(i == 0 ? "sfx_loop" : "sfx_coin");
  EXPECT_TRUE(audio.IsPlaying("sfx_loop"));
  // Music starts while all voices are taken, and it must not use up one of them.
  audio.PlayMusic("bgm_main");
  audio.Play("SFX_Scan_Success");
  EXPECT_FALSE(audio.IsPlaying("sfx_loop")) << "the oldest voice made room";
  EXPECT_TRUE(audio.IsPlaying("SFX_Scan_Success"));
  EXPECT_EQ(audio.Playing().size(), std::size_t(rt::AudioService::kMaxVoices) + 1) << "voices plus music";
  EXPECT_EQ(audio.currentMusic(), "bgm_main") << "the music channel is not a voice";
}

TEST(AudioServiceEngineTest, InstalledServiceIsFoundAndAdvancedByFramesAndTraced) {
  EXPECT_EQ(rt::AudioService::Find(), nullptr);
  {
    // The inner scope destroys the engine before the last Find, which must no longer return the
    // service.
    SceneFixture fx;
    EXPECT_EQ(rt::AudioService::Find(), nullptr);
    auto& audio = rt::AudioService::Install(fx.engine, true);
    EXPECT_EQ(&rt::AudioService::Install(fx.engine, false), &audio) << "one service per engine";
    EXPECT_EQ(rt::AudioService::Find(), &audio);

    // The trace is global state: it is switched to memory and emptied first, so that the one line
    // counted below comes from this test.
    rt::Trace::KeepInMemory(true);
    rt::Trace::ClearLines();
    // Attached before the play, since plays are traced as they are announced.
    rt::TraceSounds(audio);
    audio.AddItem("SFX", "sfx_hit", ClipOf("sfx_hit", 0.42f));
    audio.Play("sfx_hit");
    // Update is not called here; the engine's frames advance the service. The 0.42 s clip still
    // sounds after 0.3 s and is over after 0.5 s.
    fx.driver.RunFor(0.3);
    EXPECT_TRUE(audio.IsPlaying("sfx_hit"));
    fx.driver.RunFor(0.2);
    EXPECT_FALSE(audio.IsPlaying("sfx_hit"));

    // The lines are fetched before recording to memory is switched off again.
    auto lines = rt::Trace::Lines();
    rt::Trace::KeepInMemory(false);
    ASSERT_EQ(lines.size(), 1u);
    // Looks for single fields, so the check does not depend on their order or on what else the
    // line holds.
    EXPECT_NE(lines[0].find("\"event\":\"sound\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"name\":\"sfx_hit\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"category\":\"SFX\""), std::string::npos) << lines[0];
  }
  EXPECT_EQ(rt::AudioService::Find(), nullptr);
}

// The mixer's dummy driver stands in for a sound card: the service with a device keeps the
// same state as a silent one.
TEST(AudioServiceDeviceTest, WithADeviceTheStateIsTheSameAsSilent) {
  // Must come before the service is created, because SDL chooses its driver when audio is opened.
  // The 1 overwrites a value already set.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  rt::Log::Clear();
  rt::AudioService audio(false);
  // A service that cannot open its device turns silent, which would leave nothing to compare, so
  // the test is skipped.
  if (audio.silent()) GTEST_SKIP() << "no dummy audio driver here";
  {
    // Lives in its own scope. Its destruction must leave the first service's device alone, which
    // the plays that follow depend on.
    rt::AudioService second(false);
    EXPECT_TRUE(second.silent()) << "one device per process";
  }
  audio.AddItem("MUSIC", "bgm_main", ClipOf("bgm_main", 2), 1, true);
  audio.AddItem("SFX", "sfx_coin", ClipOf("sfx_coin", 0.5f));
  audio.AddItem("SFX", "sfx_loop", ClipOf("sfx_loop", 0.2f), 1, true);
  EXPECT_TRUE(audio.Play("sfx_coin"));
  EXPECT_TRUE(audio.Play("sfx_loop"));
  EXPECT_TRUE(audio.PlayMusic("bgm_main"));
  // Both switches affect what is heard, not what counts as playing, so the three names stay
  // listed.
  audio.SetEffectsMuted(true);
  audio.SetMusicEnabled(false);
  EXPECT_EQ(audio.Playing(), (Names{"sfx_coin", "sfx_loop", "bgm_main"}));
  audio.Stop("sfx_loop");
  // Ends the 0.5 s coin. The loop was stopped by name, so the music alone is left.
  audio.Update(0.6f);
  EXPECT_EQ(audio.Playing(), (Names{"bgm_main"}));
  // Three more than the limit: each extra play must drop the oldest voice and free its mixer
  // channel before the new sound asks for one.
  for (int i = 0; i < rt::AudioService::kMaxVoices + 3; ++i) EXPECT_TRUE(audio.Play("sfx_coin"));
  EXPECT_EQ(audio.Playing("SFX").size(), std::size_t(rt::AudioService::kMaxVoices));
  EXPECT_FALSE(rt::Log::Contains("cannot play")) << "every voice found a channel";
  // Removing the item ends all of its voices at once, not just the latest.
  audio.RemoveItem("sfx_coin");
  EXPECT_EQ(audio.Playing(), (Names{"bgm_main"}));

  // A clip loaded from a file is read when the device first plays it.
  const auto file = std::filesystem::path(testing::TempDir()) / "glintmask-device-tone.wav";
  {
    // A generated clip already holds its WAV bytes, so writing them out unchanged gives a playable
    // file.
    const auto tone = ClipOf("tone", 0.1f);
    const auto& wav = tone->impl().wav;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  }
  auto fromFile = rt::SoundClip::Load(file);
  ASSERT_TRUE(fromFile);
  // Loading has only noted the file; its bytes are not in memory yet.
  ASSERT_TRUE(fromFile->impl().wav.empty());
  audio.AddItem("SFX", "sfx_file", fromFile);
  EXPECT_TRUE(audio.Play("sfx_file"));
  // The service plays the same clip object the test holds, so the bytes and the mixer chunk
  // created by the first play can be seen from here.
  EXPECT_FALSE(fromFile->impl().wav.empty());
  EXPECT_NE(fromFile->impl().chunk, nullptr);
  // The clip was read into memory by the play, so the file can go while the service still has the
  // item.
  std::filesystem::remove(file);
}

}  // namespace
