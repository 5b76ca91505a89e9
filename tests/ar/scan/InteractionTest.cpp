/*
 * Runs scanned models in a small scene with a camera, colliders and a four-state animator, and
 * checks how taps and state changes turn into events and sounds. A tap becomes a trigger on the
 * active models; the entered state announces itself, and its tag decides whether an appear or a
 * touch event is raised, while the sound plays for untagged states too. The camera has to exist
 * before the models, because they look it up when they are created. Sounds are checked through a
 * shared list of played names and through what is still playing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ar/scan/ARCameraIdentifier.h"
#include "ar/scan/Interaction3D.h"
#include "ar/scan/View_PlayAnimationAudio.h"
#include "ar/scan/View_PlayImageTargetSound.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"
#include "platform/bodies3d/Collider3D.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "presentation/audio/AnimationAudioBehavior.h"

namespace {

// One second of silence (8000 samples at 8000 a second), long enough to be still playing when a
// test asks right after a step.
std::shared_ptr<rt::SoundClip> Clip() {
  return rt::SoundClip::FromSamples("c", std::vector<std::int16_t>(8000, 0), 8000);
}

// Appear (POPUP) -> Idle (untagged, loops); "interaction" -> Interaction (INTERACTION) -> Idle;
// "wave" -> Wave (tagged otherwise). Every state announces its start.
std::shared_ptr<rt::AnimatorController> Controller() {
  auto c = std::make_shared<rt::AnimatorController>();
  c->states = {{"Appear", "POPUP", {"appear", 0.5f, false}, 1, "Idle"},
               {"Idle", "", {"idle", 1.0f, true}, 1, ""},
               {"Interaction", "INTERACTION", {"interaction", 0.5f, false}, 1, "Idle"},
               {"Wave", "WAVE", {"wave", 0.5f, false}, 1, "Idle"}};
  // The empty source name lets a trigger work from whatever state is current: a test below goes
  // from Wave straight to Interaction.
  c->transitions = {{"", "Interaction", "interaction"}, {"", "Wave", "wave"}};
  return c;
}

class InteractionTest : public ::testing::Test, public SceneFixture {
 protected:
  // The engine belongs to the SceneFixture base, which is constructed before this member, so it is
  // ready for this initialiser.
  rt::AudioService& audio = rt::AudioService::Install(engine, true);
  std::vector<std::string> plays;
  rt::Camera* cam = nullptr;

  struct Model {
    rt::GameObject* object;
    rt::Animator* animator;
    Interaction3D* interaction;
    int appears = 0, touches = 0;
  };
  // Held by pointer because the listeners capture a raw Model* and the tests keep references.
  // Adding another model may move the vector's elements, but the models themselves stay put.
  std::vector<std::unique_ptr<Model>> models;

  void SetUp() override {
    audio.AddItem("SFX", "SFX_Scan_Success", Clip());
    audio.AddItem("ARSCAN", "Bebek_Scan", Clip(), 1, true);
    audio.AddItem("ARSCAN", "Gajah_Scan", Clip(), 1, true);
    audio.played.AddListener([this](const rt::SoundPlay& p) { plays.push_back(p.name); });
    auto& camObject = Make("ar camera");
    cam = &camObject.AddComponent<rt::Camera>();
    cam->orthographic = false;
    cam->fieldOfView = 60;
    camObject.AddComponent<ARCameraIdentifier>();
  }

  // Builds a model the way the component expects it: the collider on the object itself, the
  // animator on a child. The controller is set before Interaction3D is added, so the entry into
  // Appear goes unheard and both counts start at 0.
  Model& AddModel(const char* name, rt::Vec3 at) {
    auto m = std::make_unique<Model>();
    auto& o = Make(name, at);
    // A box of 0.2 reaches 0.1 to each side. Models at x -0.3 and 0.3 therefore leave the space
    // from -0.2 to 0.2 free.
    o.AddComponent<rt::BoxCollider3D>().size = {0.2f, 0.2f, 0.2f};
    auto& body = scene->CreateObject("body", &o.transform());
    m->animator = &body.AddComponent<rt::Animator>();
    for (const char* s : {"Appear", "Idle", "Interaction", "Wave"})
      m->animator->AddBehaviour(s, std::make_shared<AnimationAudioBehavior>());
    m->animator->SetController(Controller());
    m->interaction = &o.AddComponent<Interaction3D>();
    Model* raw = m.get();
    m->interaction->onAppearEvent.AddListener([raw] { ++raw->appears; });
    m->interaction->onTouchEvent.AddListener([raw] { ++raw->touches; });
    m->object = &o;
    models.push_back(std::move(m));
    return *raw;
  }

  // Projects a world point to the screen and presses there. Two frames are needed: the first turns
  // the press into a trigger, the second lets the animator act on it.
  void TapAt(rt::Vec3 world) {
    rt::Vec3 s = cam->WorldToScreenPoint(world);
    rt::Input::Get().PointerDown({s.x, s.y});
    driver.Step();  // the tap is seen
    rt::Input::Get().PointerUp({s.x, s.y});
    driver.Step();  // the trigger is taken
  }
  static std::string State(const Model& m) { return m.animator->GetCurrentAnimatorStateInfo().name; }
};

TEST_F(InteractionTest, ATapOnAnyColliderSetsInteractionOnEveryActiveModelAndATapOnNothingDoesNothing) {
  Model& duck = AddModel("duck", {-0.3f, 0, 2});
  Model& elephant = AddModel("elephant", {0.3f, 0, 2});
  Model& hidden = AddModel("hidden", {0, 0.5f, 2});
  EXPECT_EQ(duck.interaction->arCamera, cam) << "found through the camera identifier";
  EXPECT_EQ(duck.interaction->boxCollider, duck.object->GetComponent<rt::BoxCollider3D>());
  EXPECT_EQ(duck.interaction->_animator, duck.animator);
  // Appear lasts 0.5, so after 0.6 the models stand in Idle, which loops, and a later change of
  // state can come from the tap alone.
  driver.RunFor(0.6);
  hidden.object->SetActive(false);
  ASSERT_EQ(State(duck), "Idle");

  TapAt({0, -0.6f, 2});  // between and below them: no collider there
  EXPECT_EQ(State(duck), "Idle");
  EXPECT_EQ(State(elephant), "Idle");

  TapAt({0.3f, 0, 2});  // on the elephant
  EXPECT_EQ(State(duck), "Interaction") << "not only the model that was hit";
  EXPECT_EQ(State(elephant), "Interaction");
  EXPECT_EQ(duck.touches, 1);
  EXPECT_EQ(elephant.touches, 1);
  hidden.object->SetActive(true);
  EXPECT_EQ(State(hidden), "Appear") << "the inactive one did not react; it starts over when shown";
  EXPECT_EQ(hidden.touches, 0);
}

TEST_F(InteractionTest, TaggedStatesRaiseTheirNotificationsAndEveryAnnouncingStatePlaysTheSound) {
  Model& duck = AddModel("duck", {0, 0, 2});
  auto& view = duck.object->AddComponent<View_PlayAnimationAudio>();
  EXPECT_EQ(view._audioName, "SFX_Scan_Success");
  // Both came after the first state's entry; they hear what follows.
  EXPECT_EQ(duck.appears, 0);
  // Entering Idle raises no event but plays the sound, which is the first of the two names
  // expected below.
  driver.RunFor(0.6);  // Appear -> Idle: untagged
  EXPECT_EQ(duck.appears, 0);
  EXPECT_EQ(duck.touches, 0);
  duck.animator->SetTrigger("wave");
  driver.Step();
  EXPECT_EQ(State(duck), "Wave");
  EXPECT_EQ(duck.appears + duck.touches, 0) << "another tag raises nothing";
  EXPECT_EQ(plays, (std::vector<std::string>{"SFX_Scan_Success", "SFX_Scan_Success"})) << "Idle, then Wave";
  // Called directly, without a tap, it leads to the tagged state: one touch event and the third
  // sound.
  duck.interaction->Interaction();
  driver.Step();
  EXPECT_EQ(duck.touches, 1);
  EXPECT_EQ(plays.size(), 3u);

  // Going away stops the sound and stops listening; coming back listens again.
  duck.object->SetActive(false);
  EXPECT_FALSE(audio.IsPlaying("SFX_Scan_Success"));
  // Reactivating starts the animator over in Appear. This time the component is already listening,
  // so the entry counts as one appearance and one sound, the fourth.
  duck.object->SetActive(true);
  EXPECT_EQ(State(duck), "Appear");
  EXPECT_EQ(duck.appears, 1) << "Appear is tagged POPUP";
  EXPECT_EQ(plays.size(), 4u) << "one sound per entry, not one per activation";
}

TEST_F(InteractionTest, ImageTargetSoundsAreTheIdWithItsSuffixAndGoQuietWithTheComponent) {
  auto& o = Make("sounds");
  auto& view = o.AddComponent<View_PlayImageTargetSound>();
  view.postfixID = "_Scan";
  // The second sound does not replace the first. Both have to be playing for the check that
  // stopping one leaves the other alone.
  view.PlayAudio("Bebek");
  view.PlayAudio("Gajah");
  EXPECT_EQ(plays, (std::vector<std::string>{"Bebek_Scan", "Gajah_Scan"}));
  view.StopAudio("Bebek");
  EXPECT_FALSE(audio.IsPlaying("Bebek_Scan"));
  EXPECT_TRUE(audio.IsPlaying("Gajah_Scan"));
  // Started from another category, so that switching the object off can show which sounds it stops
  // and which it leaves.
  audio.Play("SFX_Scan_Success");
  o.SetActive(false);
  EXPECT_TRUE(audio.Playing("ARSCAN").empty());
  EXPECT_TRUE(audio.IsPlaying("SFX_Scan_Success")) << "only the AR-scan category";
}

}  // namespace
