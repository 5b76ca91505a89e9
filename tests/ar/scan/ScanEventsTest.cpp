/*
 * Checks the path from a target's status change to what the player gets: the id derived from the
 * target's name, the announcement, the sound, and a pooled copy of the model on the target. Most
 * scan tests call the status handler directly; the last test sends pictures of a card through the
 * real tracker. The last tracked id is shared by the whole process, so the scan fixture puts it
 * back after each test. Other tests cover focus requests, the mirrored projection and the order of
 * tracker start-up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "StillCamera.h"
#include "ar/scan/ARCameraIdentifier.h"
#include "ar/scan/ARCameraSetter.h"
#include "ar/scan/ARRasaEventManager.h"
#include "ar/scan/ARScanManager.h"
#include "ar/scan/DataManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"
#include "platform/camera/Camera.h"
#include "platform/capture/CameraSource.h"
#include "platform/input/Input.h"
#include "platform/mesh/Mesh.h"
#include "platform/runtime/Pool.h"
#include "platform/tracking/ImageTargetBehaviour.h"
#include "platform/tracking/ImageTargetService.h"
#include "shell/TrackerInitialization.h"

using rt::TargetStatus;

namespace {

// Names with two or more "_" lose the last one and what follows. If the remaining text contains
// "black" in any case, the id is BLACK. Card_Black_01 becomes Card_Black and then BLACK;
// ANIMAL_IKAN_1_BLACK becomes ANIMAL_IKAN_1, which no longer holds the word. With fewer than two
// "_" the name is returned as it is, and no search for "black" is made.
TEST(TrackedIdTest, TargetNamesBecomeTrackedIdsByTheNamingRule) {
  struct Case {
    const char* name;
    const char* id;
  };
  const Case cases[] = {
      {"ANIMAL_BEBEK_2", "ANIMAL_BEBEK"},
      {"FLAVOR_KEJU_A_B", "FLAVOR_KEJU_A"},  // cut at the last "_" only
      {"ANIMAL_GAJAH", "ANIMAL_GAJAH"},      // one "_": unchanged
      {"PEMO", "PEMO"},
      {"Card_Black_01", "BLACK"},
      {"Black_01", "Black_01"},              // one "_": unchanged, even with "black"
      {"ANIMAL_IKAN_BLACK_1", "BLACK"},      // "black" in the cut text
      {"ANIMAL_IKAN_1_BLACK", "ANIMAL_IKAN_1"},  // ... but not after the last "_"
      {"__", "_"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeriveTrackedId(c.name), c.id) << c.name;
}

// Reads state that lives as long as the process, so it holds just as long as tests that change the
// id restore it, as ScanManagerTest does in TearDown.
TEST(TrackedIdTest, LastTrackedIdBeforeAnyFindIsTheSaltyFlavour) {
  EXPECT_EQ(DataManager::lastTrackedId, "FLAVOR_ASIN");
}

struct ScanRecord {
  std::vector<std::string> events;
  // Stores the recorded id as it stands while the handler runs. This makes the order visible: the
  // text shows the previous id when the announcement comes before the recording.
  void Tracked(const std::string& id) {
    events.push_back("found " + id + " last=" + DataManager::lastTrackedId);
  }
  void Lost() { events.push_back("lost"); }
};

class ScanManagerTest : public ::testing::Test, public SceneFixture {
 protected:
  // Installed on the base fixture's engine, which is constructed first.
  rt::AudioService& audio = rt::AudioService::Install(engine, true);
  std::vector<std::string> plays;
  ScanRecord record;
  // The model: a root with a hidden mesh part below it.
  rt::Prefab model{"duck model", [](rt::GameObject& o) {
                     auto& part = o.scene().CreateObject("body", &o.transform());
                     // Starts switched off, so the check for an enabled renderer after a find
                     // proves that the find switched it on.
                     part.AddComponent<rt::MeshRenderer>().SetEnabled(false);
                   }};
  rt::GameObject* target = nullptr;
  ARScanManager* scan = nullptr;

  // The last tracked id lives for the whole process; each test leaves it as it found it.
  std::string lastIdBefore = DataManager::lastTrackedId;
  void TearDown() override { DataManager::SetLastTrackedID(lastIdBefore); }

  void SetUp() override {
    audio.AddItem("SFX", "SFX_Scan_Success", rt::SoundClip::FromSamples("s", std::vector<std::int16_t>(800, 0), 8000));
    audio.played.AddListener([this](const rt::SoundPlay& p) { plays.push_back(p.name); });
    ARRasaEventManager::OnRasaImageTrackedEvent.Subscribe(&record, &ScanRecord::Tracked);
    ARRasaEventManager::OnRasaImageLostTrackedEvent.Subscribe(&record, &ScanRecord::Lost);
    // Placed away from the origin and turned, so a copy left at the scene's origin or with a world
    // rotation would not pass for one sitting on the target.
    target = &Make("target", {0.1f, 0.2f, 0.5f});
    target->transform().SetRotation(rt::Quat::Euler(-60, 10, 0));
    // The behaviour is added before ARScanManager, which looks for it on the same object when it
    // is created.
    target->AddComponent<rt::ImageTargetBehaviour>().targetName = "ANIMAL_BEBEK_1";
    scan = &target->AddComponent<ARScanManager>();
    scan->modelTemplate = &model;
  }
  // Counts the copies of this template that are out of the pool at the moment, including those
  // that scan->model no longer points to.
  std::size_t CopiesOut() { return engine.pool().SpawnedCount(model); }
};

TEST_F(ScanManagerTest, AFindAnnouncesTheIdBeforeItPlacesTheModelOnTheTargetAndRecordsIt) {
  EXPECT_EQ(scan->mTrackableBehaviour, target->GetComponent<rt::ImageTargetBehaviour>()) << "found at creation";
  // The handler is called directly, so no tracker or camera is needed and the status pair can be
  // chosen freely.
  scan->OnTrackableStateChanged(TargetStatus::NoPose, TargetStatus::Detected);
  ASSERT_EQ(record.events, std::vector<std::string>{"found ANIMAL_BEBEK last=" + lastIdBefore})
      << "handlers run before the id is recorded";
  EXPECT_EQ(DataManager::lastTrackedId, "ANIMAL_BEBEK");
  EXPECT_EQ(scan->trackedId, "ANIMAL_BEBEK");
  EXPECT_EQ(plays, std::vector<std::string>{"SFX_Scan_Success"});
  rt::GameObject* copy = scan->model.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The copy hangs below the target, so it follows the card. Its local position of zero and scale
  // of one put it on the card's middle at its own size.
  EXPECT_EQ(copy->transform().parent(), &target->transform());
  EXPECT_EQ(copy->transform().localPosition(), (rt::Vec3{0, 0, 0}));
  EXPECT_NEAR(copy->transform().localEulerAngles().y, 180.0f, 1e-3f) << "a half turn about the card's normal";
  EXPECT_EQ(copy->transform().localScale(), (rt::Vec3{1, 1, 1}));
  EXPECT_TRUE(copy->GetComponentInChildren<rt::MeshRenderer>()->enabled()) << "renderers switched on";
}

// Walks one target through seven changes. The outcome depends on the new status alone: a find adds
// a copy even when one is already there, and a loss gives back the latest. The copies out go 1, 2,
// 3, 2, 2, 3, 2, so two are still out at the end.
TEST_F(ScanManagerTest, StatusChangesFindOnTwoToFourAndLoseOnZeroAndOneWhateverCameBefore) {
  struct Step {
    TargetStatus from, to;
    const char* event;    // what is announced
    std::size_t copiesOut;
  };
  const Step steps[] = {
      {TargetStatus::NoPose, TargetStatus::Detected, "found ANIMAL_BEBEK last=ANIMAL_BEBEK", 1},
      // Found to found: a new copy, the earlier one stays on the target.
      {TargetStatus::Detected, TargetStatus::Tracked, "found ANIMAL_BEBEK last=ANIMAL_BEBEK", 2},
      {TargetStatus::Tracked, TargetStatus::ExtendedTracked, "found ANIMAL_BEBEK last=ANIMAL_BEBEK", 3},
      {TargetStatus::ExtendedTracked, TargetStatus::NoPose, "lost", 2},
      // 0 to 1 after the copy went back: the same copy is given back again, the loss repeats.
      {TargetStatus::NoPose, TargetStatus::Limited, "lost", 2},
      {TargetStatus::Limited, TargetStatus::Tracked, "found ANIMAL_BEBEK last=ANIMAL_BEBEK", 3},
      {TargetStatus::Tracked, TargetStatus::Limited, "lost", 2},
  };
  // Set to the id the finds will record, so the expected text is the same for the first find as
  // for the later ones.
  DataManager::SetLastTrackedID("ANIMAL_BEBEK");
  int i = 0;
  std::size_t sounds = 0;
  for (const Step& s : steps) {
    record.events.clear();
    std::size_t before = plays.size();
    // Remembered before the call, because a loss gives the copy back but must leave the pointer to
    // it unchanged.
    rt::GameObject* previous = scan->model.get();
    scan->OnTrackableStateChanged(s.from, s.to);
    EXPECT_EQ(record.events, std::vector<std::string>{s.event}) << "step " << i;
    EXPECT_EQ(CopiesOut(), s.copiesOut) << "step " << i;
    bool found = rt::IsFound(s.to);
    EXPECT_EQ(plays.size() - before, found ? 1u : 0u) << "step " << i;
    // Adds up the sounds of the whole walk. The first, second, third and sixth steps are finds,
    // which makes the 4 expected at the end.
    sounds += plays.size() - before;
    if (found) EXPECT_TRUE(engine.pool().IsSpawned(*scan->model)) << "step " << i;
    else EXPECT_EQ(scan->model.get(), previous) << "the model is kept when its copy goes back";
    ++i;
  }
  EXPECT_EQ(sounds, 4u);
}

// The missing template stops the whole reaction and not just the model: no event, no sound and no
// recorded id, for the find and for the loss after it.
TEST_F(ScanManagerTest, ATargetWithoutAModelTemplateProducesNothing) {
  scan->modelTemplate = nullptr;
  scan->OnTrackableStateChanged(TargetStatus::NoPose, TargetStatus::Tracked);
  scan->OnTrackableStateChanged(TargetStatus::Tracked, TargetStatus::NoPose);
  EXPECT_TRUE(record.events.empty());
  EXPECT_TRUE(plays.empty());
  EXPECT_EQ(scan->model.get(), nullptr);
  EXPECT_EQ(DataManager::lastTrackedId, lastIdBefore);
}

// ---- focus, mirroring, tracker start-up ----

class TrackerCameraTest : public ::testing::Test, public SceneFixture {
 protected:
  std::vector<rt::FocusMode> requests;
};

// With continuous focus, a tap asks for that mode once and is done. Without it, a tap asks for
// continuous first, is refused, and then asks for a single focus, so two taps make four requests
// instead of two.
TEST(TrackerFocusTest, FocusStaysContinuousWhereTheCameraAllowsElseEachTapFocusesOnce) {
  using F = rt::FocusMode;
  struct Case {
    bool continuous;
    std::vector<F> afterStartAndResume, afterTwoTaps;
  };
  const Case cases[] = {
      {true, {F::ContinuousAuto, F::ContinuousAuto}, {F::ContinuousAuto, F::ContinuousAuto}},
      {false,
       {F::ContinuousAuto, F::ContinuousAuto},
       {F::ContinuousAuto, F::TriggerAuto, F::ContinuousAuto, F::TriggerAuto}},
  };
  for (const Case& c : cases) {
    // Declared before the runtime that writes to it, so it is destroyed after that runtime.
    std::vector<rt::FocusMode> requests;
    SceneFixture run;  // one runtime per camera
    auto& tracker = StillCamera::Install(run.engine, c.continuous, &requests);
    // Has to be in the scene, and stepped once, before the tracker initialises, so that it hears
    // the started callback.
    run.Make("ar camera").AddComponent<ARCameraIdentifier>();
    run.driver.Step();
    tracker.Initialize();  // the started callback
    // One request comes from the start and one from the resume. Pausing adds none, so the list
    // holds two entries.
    tracker.SetPaused(true);
    tracker.SetPaused(false);
    EXPECT_EQ(requests, c.afterStartAndResume) << "continuous " << c.continuous << ": a pause asks nothing";
    // Cleared so that the taps are counted on their own, without the two requests from start and
    // resume.
    requests.clear();
    for (int tap = 0; tap < 2; ++tap) {
      rt::Input::Get().PointerDown({100, 100});
      run.driver.Step();
      rt::Input::Get().PointerUp({100, 100});
      run.driver.Step();
    }
    EXPECT_EQ(requests, c.afterTwoTaps) << "continuous " << c.continuous;
    EXPECT_EQ(tracker.CurrentFocusMode(), c.continuous ? F::ContinuousAuto : F::TriggerAuto);
  }
}

TEST_F(TrackerCameraTest, TheMirroringComponentFlipsTheProjectionLeftToRight) {
  auto& o = Make("camera");
  auto& cam = o.AddComponent<rt::Camera>();
  cam.orthographic = false;
  cam.pixelWidth = 720;
  cam.pixelHeight = 1280;
  // Taken before the component is added, since adding it changes the projection at once and the
  // plain values could not be read any more.
  rt::Matrix4x4 before = cam.projectionMatrix();
  rt::Vec3 point{0.2f, 0.1f, 2.0f};
  rt::Vec3 plain = cam.WorldToScreenPoint(point);
  o.AddComponent<ARCameraSetter>();  // its creation step runs at once: the object is active
  rt::Matrix4x4 after = cam.projectionMatrix();
  // Negating the first column changes the sign of what x contributes and leaves the rest of the
  // matrix alone.
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col)
      EXPECT_FLOAT_EQ(after.m[r][col], col == 0 ? -before.m[r][col] : before.m[r][col]) << r << "," << col;
  rt::Vec3 mirrored = cam.WorldToScreenPoint(point);
  // Mirrored about the middle of a 720 wide picture: a point at 500 would land at 720 - 500 = 220,
  // and its height stays the same.
  EXPECT_NEAR(mirrored.x, 720 - plain.x, 1e-3f);
  EXPECT_NEAR(mirrored.y, plain.y, 1e-3f);
}

// Start-up is spread over two frames. After the first the tracker is initialised with the camera
// still off; the second switches it on. Code that needs the camera can't count on it in the first
// frame.
TEST_F(TrackerCameraTest, TrackerStartUpInitialisesAfterThisFrameAndSwitchesTheCameraOnAfterTheNext) {
  auto& tracker = StillCamera::Install(engine, true, &requests);
  Make("start-up").AddComponent<TrackerInitialization>();
  driver.Step();  // the component starts; the end of this frame initialises
  EXPECT_TRUE(tracker.Initialized());
  EXPECT_FALSE(tracker.CameraOn());
  driver.Step();
  EXPECT_TRUE(tracker.CameraOn());
}

}  // namespace

// A card found and then taken away, through the real tracker on a synthetic camera: what stood
// on the target object is hidden when the card goes, instead of hanging where it was last seen.
TEST(TargetObjectTest, MeshesOnATargetAreHiddenWhenItsCardIsLost) {
  namespace fs = std::filesystem;
  const fs::path photo = "/usr/share/doc/opencv-doc/examples/data/stuff.jpg";
  // The background needs a photograph with real detail. Where the package is missing, the test is
  // skipped instead of failed.
  if (!fs::exists(photo)) GTEST_SKIP() << "opencv-doc's sample photographs are not installed";
  std::string error;
  auto database = rt::TargetDatabase::Load(fs::path(GLINTMASK_ASSET_DIR) / "targets", &error);
  ASSERT_TRUE(database) << error;
  // Copied out now, because the database is moved into the service further down and must not be
  // read after that.
  const double width = database->Targets()[0].printedWidth, height = database->Targets()[0].printedHeight;
  const rt::CameraIntrinsics camera = rt::CameraIntrinsics::FromFieldOfView(640, 480, 60);
  rt::SyntheticScene still;
  still.background = rt::LoadPictureFrame(photo);
  // At 30 pictures a second, 90 frames last three seconds. The card is in frames 0 to 29, the
  // first second, and the two seconds after it are left for the loss to be noticed.
  still.frameCount = 90;
  still.fps = 30;
  const rt::CameraFrame card = rt::LoadPictureFrame(fs::path(GLINTMASK_ASSET_DIR) / "targets" / "ANIMAL_BEBEK_1.png");
  // Captures by reference, so card, camera, width and height have to stay alive as long as the
  // source may ask for frames.
  still.cardsAt = [&](std::int64_t k) -> std::vector<rt::SyntheticCard> {
    if (k >= 30) return {};
    // The card is tilted by 0.3 radians, about 17 degrees, and lies 0.22 straight ahead of the
    // camera. Its corners are projected with the same intrinsics that the tracker is given.
    return {{card, rt::ProjectCardCorners(camera, rt::Pose3::FromRotationVector({0.3, 0, 0}, {0, 0, 0.22}), width, height)}};
  };
  still.intrinsics = camera;

  SceneFixture run;
  rt::ImageTargetSetup setup;
  setup.gameClock = true;
  auto& service = rt::ImageTargetService::Install(run.engine, rt::OpenSyntheticSource(still), std::move(*database), setup);
  service.Initialize();
  service.SetCameraOn(true);
  auto& target = run.Make("target");
  auto& behaviour = target.AddComponent<rt::ImageTargetBehaviour>();
  behaviour.targetName = "ANIMAL_BEBEK_1";
  std::vector<rt::TargetStatus> seen;
  // Keeps the history of new statuses, because the loss is a change that comes after the find. The
  // current status alone could not tell a lost card from one not found yet.
  ASSERT_TRUE(behaviour.RegisterStatusHandler([&](rt::TargetStatus, rt::TargetStatus now) { seen.push_back(now); }));
  auto& character = run.scene->CreateObject("character", &target.transform());
  auto& mesh = character.AddComponent<rt::MeshRenderer>();

  // The limit matches the second in which the card is in the picture.
  ASSERT_TRUE(run.driver.RunUntil([&] { return rt::IsFound(behaviour.status()); }, 1.0));
  EXPECT_TRUE(mesh.enabled()) << "a found card leaves what stands on it as it is";
  // Waits for a reported change to a status that is not a find. An empty history does not count as
  // a loss.
  ASSERT_TRUE(run.driver.RunUntil([&] { return !seen.empty() && !rt::IsFound(seen.back()); }, 3.0));
  // One more frame, so that what follows from the status change is done before the mesh is
  // checked.
  run.driver.Step();
  EXPECT_FALSE(mesh.enabled()) << "the character would hang in the air where the card was";
}
