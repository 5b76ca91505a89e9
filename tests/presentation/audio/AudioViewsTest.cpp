/*
 * Checks the components that tie buttons, collisions and animation states to sound. One GameRun
 * per test supplies the scene, the store, the service and the bus record. Two routes are covered:
 * the sound switch and the contact trigger's listener go through AudioManager, while the play
 * buttons speak to the audio service directly and leave the manager's remembered track behind. The
 * tests also check that disabled or inactive views stop reacting and that turning them on again
 * does not subscribe twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioSettingsFixture.h"
#include "platform/animation/Animator.h"
#include "platform/bodies/Collider2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "presentation/audio/AnimationAudioBehavior.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/ContactSoundTrigger.h"
#include "presentation/audio/View_AudioButton.h"
#include "presentation/audio/View_PlayAudioButton.h"
#include "presentation/audio/View_PlaySound.h"

namespace {

using Names = std::vector<std::string>;
using Orvik::Audio::AudioCategory;

struct AudioViewsTest : ::testing::Test {
  ScratchDir dir;
  // Declared after the directory it uses, so it is destroyed first and the store is gone before
  // its files are removed.
  GameRun run{dir.path()};
};

// Borrowed pointers to components that live on the scene object, for use while the run lasts.
struct SoundSwitch {
  rt::Button* button;
  rt::Image* image;
  View_AudioButton* view;
};

SoundSwitch MakeSoundSwitch(GameRun& run) {
  auto& o = run.Make("SoundButton");
  SoundSwitch s;
  s.button = &o.AddComponent<rt::Button>();
  s.image = &o.AddComponent<rt::Image>();
  // A picture that is neither of the view's two, so a test can tell whether the view has touched
  // it.
  s.image->sprite = "scene_picture";
  s.view = &o.AddComponent<View_AudioButton>();
  s.view->_buttonImage = s.image;
  s.view->_activeImage = "button_sound_on";
  s.view->_unactiveImage = "button_sound_off";
  return s;
}

TEST_F(AudioViewsTest, ThePressOfTheSoundSwitchFlipsBothSwitchesEachFromItsOwnState) {
  // The switches start in different states. If one press copied a single state to both, they would
  // end up equal; flipped separately they end up swapped.
  AudioManager::ToggleSfx(false);
  AudioManager::ToggleMusic(true);
  auto s = MakeSoundSwitch(run);
  EXPECT_EQ(s.image->sprite, "scene_picture") << "the picture is not set on activation";
  // Forgets the two announcements made by the setup.
  run.bus.events.clear();

  ASSERT_TRUE(s.button->Click());
  EXPECT_TRUE(AudioManager::isSoundEnabled());
  EXPECT_FALSE(AudioManager::isMusicEnabled());
  EXPECT_TRUE(run.store.GetBool("SFXSTATUS", false));
  EXPECT_FALSE(run.store.GetBool("MUSICSTATUS", true));
  EXPECT_EQ(run.bus.events, (Names{"sfx on", "music off"}));
  // The effects event sets the "on" picture first and the music event then replaces it.
  EXPECT_EQ(s.image->sprite, "button_sound_off") << "the picture follows the music switch, announced second";

  ASSERT_TRUE(s.button->Click());
  EXPECT_FALSE(AudioManager::isSoundEnabled());
  EXPECT_TRUE(AudioManager::isMusicEnabled());
  EXPECT_EQ(s.image->sprite, "button_sound_on");
}

TEST_F(AudioViewsTest, TheSoundSwitchPictureFollowsTheBusOnlyWhileActiveWithOneSubscription) {
  auto s = MakeSoundSwitch(run);
  // Sent on the bus without touching the switches: the picture follows the event's value, not the
  // stored state.
  EventController::SendSFXToggleEvent(false);
  EXPECT_EQ(s.image->sprite, "button_sound_off");
  EventController::SendMusicToggleEvent(true);
  EXPECT_EQ(s.image->sprite, "button_sound_on");

  s.view->gameObject().SetActive(false);
  EXPECT_EQ(EventController::OnSFXToggleChangedEvent.Count(), 1u) << "only the test's own record is left";
  EXPECT_EQ(EventController::OnMusicToggleChangedEvent.Count(), 1u);
  EventController::SendSFXToggleEvent(false);
  // The event sent while the object was inactive is not made up for, so the earlier picture stays.
  EXPECT_EQ(s.image->sprite, "button_sound_on");

  s.view->gameObject().SetActive(true);
  // The object is active again here and just the component is off, so the button itself still
  // accepts the click below.
  s.view->SetEnabled(false);
  run.bus.events.clear();
  ASSERT_TRUE(s.button->Click());
  EXPECT_TRUE(run.bus.events.empty()) << "a disabled switch ignores its button";
  s.view->SetEnabled(true);
  EXPECT_EQ(EventController::OnSFXToggleChangedEvent.Count(), 2u) << "re-enabled: one subscription, not two";
  ASSERT_TRUE(s.button->Click());
  // Both switches still had their fresh "on" state, since the earlier events went over the bus
  // alone. A second subscription would have flipped them back.
  EXPECT_EQ(run.bus.events, (Names{"sfx off", "music off"})) << "one click, one flip of each switch";
  EXPECT_EQ(s.image->sprite, "button_sound_off");
}

TEST_F(AudioViewsTest, PlayAudioButtonsGoStraightToTheServiceByCategory) {
  // Gives the manager a remembered track, which the presses below must leave alone.
  AudioManager::PlayMusic("bgm_main");
  struct Case {
    AudioCategory category;
    const char* id;
    bool music;
  };
  // The second MUSIC press hits the track that plays already: it starts again from the start.
  for (const Case c : {Case{AudioCategory::MUSIC, "bgm_minigame", true}, Case{AudioCategory::SFX, "sfx_coin", false},
                       Case{AudioCategory::ARSCAN, "bgm_main", false}, Case{AudioCategory::MUSIC, "bgm_minigame", true}}) {
    SCOPED_TRACE(c.id);
    auto& o = run.Make("PlayButton");
    auto& button = o.AddComponent<rt::Button>();
    auto& view = o.AddComponent<View_PlayAudioButton>();
    view.Category = c.category;
    view.audioID = c.id;
    // Cleared in each round, so one record means one sound from this press.
    run.plays.clear();
    ASSERT_TRUE(button.Click());
    ASSERT_EQ(run.plays.size(), 1u);
    EXPECT_EQ(run.plays[0].name, c.id);
    EXPECT_EQ(run.plays[0].music, c.music);
    EXPECT_EQ(AudioManager::currentMusicID, "bgm_main") << "the settings service is not told";
    view.SetEnabled(false);
    button.Click();
    EXPECT_EQ(run.plays.size(), 1u) << "no sound while the view is disabled";
  }
  EXPECT_EQ(run.audio->currentMusic(), "bgm_minigame");
  // Dropped by the manager because its remembered id still says "bgm_main", even though a button
  // has since started another track.
  AudioManager::PlayMusic("bgm_main");
  EXPECT_EQ(run.audio->currentMusic(), "bgm_minigame") << "the settings service still thinks bgm_main plays";
}

TEST_F(AudioViewsTest, PlaySoundViewsPlayAndStopByName) {
  auto& view = run.Make("Sounds").AddComponent<View_PlaySound>();
  rt::Notification<> onTap;
  onTap.AddListener([&] { view.PlayAudio("sfx_hit"); });
  onTap.Invoke();
  onTap.Invoke();
  // A second tap adds another instance instead of restarting the first. The clip loops, so both
  // stay until the stop by name ends them together.
  EXPECT_EQ(run.audio->Playing(), (Names{"sfx_hit", "sfx_hit"}));
  view.StopAudio("sfx_hit");
  EXPECT_TRUE(run.audio->Playing().empty());
}

TEST_F(AudioViewsTest, ContactSoundTriggersFireOnlyForTheirTargetTag) {
  auto& trigger = run.Make("Paddle").AddComponent<ContactSoundTrigger>();
  EXPECT_EQ(trigger.targetTag, "Player");
  trigger.onCollisionEvent.AddListener([] { AudioManager::PlaySFX("sfx_coin"); });
  auto& player = run.Make("Ball");
  player.SetTag("Player");
  auto& wall = run.Make("Wall");

  struct Case {
    rt::GameObject* other;
    std::size_t sounds;
  };
  // The counts are running totals: the player adds one, the wall and a contact without an object
  // add nothing, and the player adds one more.
  for (const Case c : {Case{&player, 1}, Case{&wall, 1}, Case{nullptr, 1}, Case{&player, 2}}) {
    rt::Collision2D hit;
    hit.gameObject = c.other;
    // Called directly, so no physics step is needed to produce a contact.
    trigger.OnCollisionEnter2D(hit);
    EXPECT_EQ(run.plays.size(), c.sounds) << (c.other ? c.other->name() : "no object");
  }
  // The wall was never given a tag and matches "Untagged", which takes the total from 2 to 3.
  trigger.targetTag = "Untagged";
  rt::Collision2D hit;
  hit.gameObject = &wall;
  trigger.OnCollisionEnter2D(hit);
  EXPECT_EQ(run.plays.size(), 3u);
}

struct StateRecord {
  std::vector<std::string> entered;
  // Joins name, tag and clip, so one comparison shows that the event carries the full state.
  void OnStart(const rt::AnimatorStateInfo& s) { entered.push_back(s.name + "/" + s.tag + "/" + s.clip); }
};

TEST_F(AudioViewsTest, AnimationAudioBehavioursAnnounceEveryEntryOfTheirStates) {
  auto controller = std::make_shared<rt::AnimatorController>();
  // Idle loops with no next state; Hit lasts half a second and then leads to Idle.
  for (const char* name : {"Idle", "Hit"}) {
    const bool idle = std::string(name) == "Idle";
    rt::AnimatorState state;
    state.name = name;
    state.tag = idle ? "idle" : "hurt";
    state.clip.name = idle ? "kura_idle" : "kura_hit";
    state.clip.length = idle ? 1.0f : 0.5f;
    state.clip.loop = idle;
    state.next = idle ? "" : "Idle";
    controller->states.push_back(state);
  }
  auto& animator = run.Make("KuraKura").AddComponent<rt::Animator>();
  auto silentOne = std::make_shared<AnimationAudioBehavior>();
  auto heard = std::make_shared<AnimationAudioBehavior>();
  // Gets no subscriber, so entering Idle must work with nobody listening.
  animator.AddBehaviour("Idle", silentOne);
  animator.AddBehaviour("Hit", heard);
  StateRecord record;
  heard->OnAnimationStartEvent.Subscribe(&record, &StateRecord::OnStart);
  animator.SetController(controller);

  ASSERT_EQ(animator.GetBehaviours<AnimationAudioBehavior>().size(), 2u);
  animator.Play("Hit");
  // Longer than the half-second clip, so Hit has ended and the next Play enters it afresh.
  run.driver.RunFor(0.6);  // back to Idle, which has no subscriber
  animator.Play("Hit");
  EXPECT_EQ(record.entered, (Names{"Hit/hurt/kura_hit", "Hit/hurt/kura_hit"}));

  heard->OnAnimationStartEvent.Unsubscribe(&record, &StateRecord::OnStart);
  animator.Play("Idle");
  // Hit is entered once more after the unsubscribe, and the record stays at two.
  animator.Play("Hit");
  EXPECT_EQ(record.entered.size(), 2u);
}

}  // namespace
