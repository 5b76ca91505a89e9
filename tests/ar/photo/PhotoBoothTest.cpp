// The booth's face-tracked picture, decoration and overlays, on camera-like pictures of a
// face from Debian's sample photographs, tracked by the real face tracker.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "PhotoTestClip.h"
#include "SceneFixture.h"
#include "ar/photo/AR3DStickerController.h"
#include "ar/photo/AROptionsSO.h"
#include "ar/photo/ARPhotoImageContoller.h"
#include "ar/photo/ARPhotoManager.h"
#include "ar/photo/Audio3DFaceTracked.h"
#include "ar/photo/FacePins.h"
#include "ar/scan/DataManager.h"
#include "ar/scan/View_PlayAnimationAudio.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SoundClip.h"
#include "platform/camera/Camera.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/image/Texture.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/Model.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/GameSettings.h"
#include "scenes/SceneData.h"
#include "scenes/photo/PhotoScene.h"

namespace {

namespace fs = std::filesystem;
using rt::Vec3;

// A tolerance of 0 demands equal values. The checks are not fatal, so one call can report several
// axes, and `what` tells which caller failed, since the reported line is in here.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A runtime whose face tracker plays a folder of pictures as a --fixed-dt run would.
struct FaceRun : SceneFixture {
  // Installed on the base fixture's engine, which is already built when this member is
  // initialised.
  rt::FaceTrackerService& faces = rt::FaceTrackerService::Install(engine);
  fs::path clip;
  FaceRun(const std::string& name, int before, int with, int after) {
    clip = phototest::WriteFaceClip(name, before, with, after);
    faces.SetCameraChoice({clip.string(), /*fixedDt=*/true, 30});
  }
  // The tracker is shut down before its pictures are deleted, so that it is not still playing a
  // folder that is going away. The engine belongs to the base and outlives this body.
  ~FaceRun() {
    faces.Shutdown();
    fs::remove_all(clip);
  }
  // The 60 floats are 30 points as x, y pairs: landmark k is at 2k and 2k + 1, so the last one,
  // 29, is at 58 and 59. The array starts zeroed, which is what a caller sees if nothing is
  // written.
  std::array<float, 60> Landmarks() const {
    std::array<float, 60> p{};
    faces.GetLandmarks(p.data());
    return p;
  }
  // Passing null asks whether there are landmarks without fetching them.
  bool FaceFound() const { return faces.GetLandmarks(nullptr) > 0; }
  // The default size is a portrait screen. The orthographic size follows the screen's shape, so
  // the 320 expected in the mesh test depends on it.
  rt::Camera& MainCamera(int width = 720, int height = 1280) {
    auto& o = Make("Main Camera");
    o.SetTag("MainCamera");
    auto& c = o.AddComponent<rt::Camera>();
    c.pixelWidth = width;
    c.pixelHeight = height;
    return c;
  }
};

// The picture rig of the booth: the root, the quad (with its picture) under it.
struct Rig {
  rt::GameObject* root;
  rt::GameObject* quad;
};
// The scene owns both objects, so a Rig is valid only as long as its scene. The quad gets its
// sprite renderer here because the booth's manager puts the camera picture into it.
Rig MakeRig(rt::Scene& scene) {
  auto& root = scene.CreateObject("root");
  auto& quad = scene.CreateObject("quad", &root.transform());
  quad.AddComponent<rt::SpriteRenderer>();
  return {&root, &quad};
}

// The parameter is the manager's drawMarkers switch; the same clip is played with the markers
// shown and hidden.
class ARPhotoManagerTest : public ::testing::TestWithParam<bool> {};

TEST_P(ARPhotoManagerTest, TheMeshAndMarkersFollowTheFaceAndAFrameWithoutOneHidesTheMeshLeavingTheMarkers) {
  const bool drawMarkers = GetParam();
  // Four pictures without the face, eight with it, then six without. The clip's name differs by
  // parameter because the destructor deletes the folder, and the two runs must not share one.
  FaceRun run(drawMarkers ? "markers" : "nomarkers", 4, 8, 6);
  rt::Camera& main = run.MainCamera();
  Rig rig = MakeRig(*run.scene);
  auto& photo = rig.quad->AddComponent<ARPhotoManager>();
  photo.drawMarkers = drawMarkers;
  rt::Prefab marker("marker", [](rt::GameObject& o) { o.AddComponent<rt::SpriteRenderer>().sprite = "page_dot_on"; });
  photo.marker = &marker;
  auto& faceMesh = run.scene->CreateObject("face mesh", &rig.root->transform());
  auto& meshRenderer = faceMesh.AddComponent<rt::MeshRenderer>();
  auto designed = std::make_shared<rt::Mesh>();
  // One vertex for each of the 30 landmarks, all at the origin, so that any position found later
  // was written by the manager. A single triangle is enough as the mesh's part.
  designed->positions.assign(30, Vec3{});
  designed->parts.push_back({{0, 1, 2}, rt::Color::White()});
  meshRenderer.mesh = designed;
  photo.faceMeshObject = &faceMesh;

  // Marks, layout and the mesh copy are read only after initDone; a start that takes too long ends
  // the test here instead of failing in the checks below.
  ASSERT_TRUE(run.driver.RunUntil([&] { return photo.initDone; }, 10));
  EXPECT_TRUE(rt::Log::Contains("Tracker initialization succeeded"));
  ASSERT_EQ(photo._marks.size(), 30u);
  // The markers hang under the root and not under the quad, whose scale of 480 x 640 would stretch
  // their local positions. They stay hidden until a face has been seen.
  for (auto& m : photo._marks) {
    EXPECT_EQ(m->transform().parent(), &rig.root->transform());
    EXPECT_FALSE(m->activeSelf());
  }
  // The 480 x 640 picture: picture pixels are local coordinates under the root.
  ExpectNear(rig.quad->transform().localScale(), {480, 640, 1}, 0, "quad scale");
  ExpectNear(rig.quad->transform().localPosition(), {240, 320, 1}, 0, "quad position");
  // The negated quad position, which brings the picture's centre to the origin: 240 - 240, 320 -
  // 320 and 1 - 1.
  ExpectNear(rig.root->transform().localPosition(), {-240, -320, -1}, 1e-4f, "root position");
  EXPECT_EQ(main.orthographicSize, 320) << "a portrait screen shows the picture's height";
  EXPECT_TRUE(rig.quad->GetComponent<rt::SpriteRenderer>()->sprite.texture);
  EXPECT_NE(meshRenderer.mesh.get(), designed.get()) << "the booth rewrites its own copy of the mesh";

  // Frames with the face: each vertex and marker at its landmark.
  ASSERT_TRUE(run.driver.RunUntil([&] { return run.FaceFound(); }, 10));
  std::array<float, 60> last{};
  int faceFrames = 0;
  // The face is looked for again after the step, because that step may reach the first picture
  // without one. Breaking there keeps in `last` the landmarks of the final frame with a face,
  // which the checks after the loop need.
  while (run.FaceFound()) {
    run.driver.Step();
    if (!run.FaceFound()) break;
    last = run.Landmarks();
    ++faceFrames;
    ASSERT_TRUE(faceMesh.activeSelf());
    const rt::Mesh& mesh = *meshRenderer.mesh;
    ASSERT_EQ(mesh.positions.size(), 30u);
    for (std::size_t k = 0; k < 30; ++k) {
      // Compared without tolerance: landmark numbers go into the mesh unchanged, since picture
      // pixels already are local coordinates under the root.
      ExpectNear(mesh.positions[k], {last[2 * k], last[2 * k + 1], 0}, 0, "vertex " + std::to_string(k));
      ExpectNear(photo._marks[k]->transform().localPosition(), mesh.positions[k], 0, "marker " + std::to_string(k));
      // Markers are moved whether or not they are drawn; the switch decides just their visibility.
      EXPECT_EQ(photo._marks[k]->activeSelf(), drawMarkers);
    }
    // The bounds have to be worked out again when the vertices move. Left as they were for the
    // designed mesh, with its points all at the origin, they would not match these extremes.
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& v : mesh.positions) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    EXPECT_NEAR(mesh.bounds.min().x, lo, 1e-3f);
    EXPECT_NEAR(mesh.bounds.max().x, hi, 1e-3f);
  }
  // Guards against a loop that ended at once and so checked next to nothing.
  EXPECT_GT(faceFrames, 4);
  // The frame without a face.
  run.driver.Step(2);
  // Fatal, because the checks below mean something only while no face is found.
  ASSERT_FALSE(run.FaceFound());
  EXPECT_FALSE(faceMesh.activeSelf());
  for (std::size_t k = 0; k < 30; ++k) {
    ExpectNear(photo._marks[k]->transform().localPosition(), {last[2 * k], last[2 * k + 1], 0}, 0,
               "marker " + std::to_string(k) + " stays");
    EXPECT_EQ(photo._marks[k]->activeSelf(), drawMarkers);
  }
}

INSTANTIATE_TEST_SUITE_P(DrawMarkers, ARPhotoManagerTest, ::testing::Bool());

// Calls the layout step directly with a picture that has a size but no pixels, so neither tracker
// nor clip is needed.
TEST(ARPhotoManagerLayout, WholeHalvesTheParentsTurnAndTheOrthographicSizeByScreenShape) {
  struct Case {
    int w, h, rotate, screenW, screenH;
    Vec3 quadPosition, rootPosition;
    float ortho;
  };
  // In the turned case the root takes the negated quad position turned by 90 degrees, (x, y) to
  // (-y, x), so (-320, -240) becomes (240, -320). The orthographic size still comes from the
  // picture's unturned height, 480 / 2 = 240. On the landscape screen it is 640 / 2 = 320, where
  // half the height would give 240.
  const Case cases[] = {
      {481, 641, 0, 720, 1280, {240, 320, 1}, {-240, -320, -1}, 320},  // portrait: h/2, halves rounded down
      {640, 480, 90, 720, 1280, {320, 240, 1}, {240, -320, -1}, 240},   // turned a quarter: (-320,-240) turned
      {640, 480, 0, 1280, 720, {320, 240, 1}, {-320, -240, -1}, 320},   // landscape screen: w/2
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that one case's main camera cannot be picked up by the next.
    SceneFixture fixture;
    auto& camObject = fixture.Make("cam");
    camObject.SetTag("MainCamera");
    auto& cam = camObject.AddComponent<rt::Camera>();
    cam.pixelWidth = c.screenW;
    cam.pixelHeight = c.screenH;
    Rig rig = MakeRig(*fixture.scene);
    auto& photo = rig.quad->AddComponent<ARPhotoManager>();
    auto picture = std::make_shared<rt::Texture>();
    picture->width = c.w;
    picture->height = c.h;
    photo.InitCameraTexture(picture, c.rotate);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " turned " + std::to_string(c.rotate);
    EXPECT_TRUE(photo.initDone) << what;
    ExpectNear(rig.quad->transform().localScale(), {float(c.w), float(c.h), 1}, 0, what);
    ExpectNear(rig.quad->transform().localPosition(), c.quadPosition, 0, what);
    // The turn goes through sines and cosines, so this needs a small tolerance, unlike the scale
    // and the quad's position.
    ExpectNear(rig.root->transform().localPosition(), c.rootPosition, 1e-3f, what);
    EXPECT_NEAR(rig.root->transform().localEulerAngles().z, float(c.rotate), 1e-3f) << what;
    EXPECT_EQ(cam.orthographicSize, c.ortho) << what;
    EXPECT_EQ(rig.quad->GetComponent<rt::SpriteRenderer>()->sprite.texture, picture) << what;
  }
}

// The decoration by the id scanned last, on a small list of decorations.
TEST(ARPhotoImageContollerTest, TheDecorationIsChosenByTheIdWithoutItsSuffixesAndTheLastMatchWins) {
  // The expected result for one scanned id: the clip under the animator's state, the copies under
  // the anchor in list order, and the sound's name.
  struct Case {
    const char* lastTrackedId;  // null: nothing scanned yet
    const char* clip;
    std::vector<std::string> stickers;
    const char* sound;
  };
  // In the third id, dropping "_1" leaves "PEMO_2" and dropping "_2" leaves "PEMO". ANIMAL_GAJAH
  // matches two options: both stickers are created, but the clip and the sound come from the later
  // one. FLAVOR_ASIN matches an option without a sticker, so clip and sound change while the
  // anchor stays empty.
  const Case cases[] = {
      {"ANIMAL_BEBEK", "frame_bebek", {"bebek3d(Clone)"}, "sfx_bebek"},
      {"PEMO_2", "frame_pemo", {"pemo3d(Clone)"}, "sfx_pemo"},
      {"PE_1MO_2_1", "frame_pemo", {"pemo3d(Clone)"}, "sfx_pemo"},  // every "_1" and "_2", anywhere
      {nullptr, "frame_asin", {}, "sfx_asin"},                       // FLAVOR_ASIN, which has no 3D sticker
      {"BLACK", "frame_default", {}, "SFX_Scan_Success"},            // no decoration: all stays
      {"ANIMAL_GAJAH_1", "frame_gajah_b", {"gajah_a(Clone)", "gajah_b(Clone)"}, "sfx_gajah_b"},
  };
  // The options keep pointers to these prefabs, so they are declared before the list and outlive
  // it. A copy's name is the prefab's name with "(Clone)" added.
  const rt::Prefab bebek("bebek3d", {}), pemo("pemo3d", {}), gajahA("gajah_a", {}), gajahB("gajah_b", {});
  ARPhotoListSO list;
  auto option = [&](ZUPType kind, const char* clip, const rt::Prefab* sticker, const char* sound) {
    AROptionsSO o;
    o.tipeZup = kind;
    o._frame = rt::AnimationClip(clip, 1, true);
    o._3DSticker = sticker;
    o._popUpAudioClip = sound;
    list._arOptionsSo.push_back(o);
  };
  // The two ANIMAL_GAJAH options are first and last with other kinds between them, so a search
  // that stopped at the first match would give frame_gajah_a and fail.
  option(ZUPType::ANIMAL_GAJAH, "frame_gajah_a", &gajahA, "sfx_gajah_a");
  option(ZUPType::ANIMAL_BEBEK, "frame_bebek", &bebek, "sfx_bebek");
  option(ZUPType::FLAVOR_ASIN, "frame_asin", nullptr, "sfx_asin");
  option(ZUPType::PEMO, "frame_pemo", &pemo, "sfx_pemo");
  option(ZUPType::ANIMAL_GAJAH, "frame_gajah_b", &gajahB, "sfx_gajah_b");

  for (const Case& c : cases) {
    const std::string what = c.lastTrackedId ? c.lastTrackedId : "no scan";
    // The id is static and survives from case to case; without this reset the case with no scan
    // would see the id of the case before it.
    DataManager::lastTrackedId = "FLAVOR_ASIN";  // as at start-up
    if (c.lastTrackedId) DataManager::SetLastTrackedID(c.lastTrackedId);
    SceneFixture fixture;
    auto& frame = fixture.Make("frame");
    auto machine = std::make_shared<rt::AnimatorController>();
    // The state starts with frame_default, so the BLACK case can show that an id without an option
    // leaves the clip alone.
    machine->states = {{"Frame", "POPUP", rt::AnimationClip("frame_default", 1, true), 1, ""}};
    auto& animator = frame.AddComponent<rt::Animator>();
    animator.SetController(machine);
    auto& sound = frame.AddComponent<View_PlayAnimationAudio>();
    auto& anchor = fixture.Make("anchor");
    // Made inactive and switched on once wired, as a scene's objects are.
    auto& decoration = fixture.scene->CreateObject("decoration", nullptr, false);
    auto& decorator = decoration.AddComponent<ARPhotoImageContoller>();
    decorator._viewPlayAnimationAudio = &sound;
    decorator._anchor3D = &anchor.transform();
    decorator._ArPhotoListSo = &list;
    decorator._frameAnimator = &animator;
    decoration.SetActive(true);
    fixture.driver.Step();

    // Played after the decoration has run, so the clip read next is the one now held by the state.
    animator.Play("Frame");
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().clip, c.clip) << what;
    EXPECT_EQ(sound._audioName, c.sound) << what;
    // Fatal, since the loop below indexes the children by the expected count.
    ASSERT_EQ(anchor.transform().childCount(), c.stickers.size()) << what;
    for (std::size_t i = 0; i < c.stickers.size(); ++i) {
      rt::GameObject& copy = anchor.transform().GetChild(i).gameObject();
      EXPECT_EQ(copy.name(), c.stickers[i]) << what;
      EXPECT_TRUE(copy.activeInHierarchy()) << what;
      ExpectNear(copy.transform().localPosition(), {0, 0, 0}, 0, what);
    }
    // With several matches the decorator keeps the last copy. The empty case is split off because
    // size() - 1 would wrap around at zero.
    EXPECT_EQ(decorator._3dSticker.get(),
              c.stickers.empty() ? nullptr : &anchor.transform().GetChild(c.stickers.size() - 1).gameObject())
        << what;
  }
  // Puts the start-up id back for tests that run later in the same process.
  DataManager::lastTrackedId = "FLAVOR_ASIN";
}

// Drawn triangles of each camera's mesh item, in draw order.
std::vector<std::vector<rt::MeshVertex>> DrawnMeshes(rt::Engine& engine) {
  // Items share one vertex array and mark their part by a first index and a count: first 6, count
  // 3 means vertices 6 to 8. The parts are copied out because this list ends with the function.
  rt::FrameDrawList list;
  rt::CollectFrame(engine.scenes(), 720, 1280, list);
  std::vector<std::vector<rt::MeshVertex>> items;
  for (const rt::DrawItem& item : list.items)
    if (item.kind == rt::DrawItem::Kind::Triangles)
      items.emplace_back(list.vertices.begin() + std::ptrdiff_t(item.firstVertex),
                         list.vertices.begin() + std::ptrdiff_t(item.firstVertex + item.vertexCount));
  return items;
}

// An item without vertices gives back the starting 1e9, which is no real height.
float Lowest(const std::vector<rt::MeshVertex>& v) {
  float y = 1e9f;
  for (const auto& p : v) y = std::min(y, p.position.y);
  return y;
}
float Highest(const std::vector<rt::MeshVertex>& v) {
  float y = -1e9f;
  for (const auto& p : v) y = std::max(y, p.position.y);
  return y;
}

// The real booth: both the face mesh (main camera) and the kind's 3D sticker (AR camera)
// are drawn in one run; the sticker's anchor shows only while there is a face.
TEST(PhotoBoothScene, TheFaceMeshAndTheDecorations3DStickerBothAppearAndTheAnchorFollowsTheFace) {
  // The asset and model directories are set before the scene loads, because building the booth
  // needs its data and models.
  scenes::Settings().assetDir = GLINTMASK_ASSET_DIR;
  rt::SetModelDirectory(GLINTMASK_ASSET_DIR);
  // Set before the load, as the decoration is chosen when the scene starts. The "_1" is dropped,
  // so the ANIMAL_BEBEK sticker is expected below.
  DataManager::SetLastTrackedID("ANIMAL_BEBEK_1");
  // The long stretch of 50 pictures without a face has to outlast the overlay's delayed start; a
  // shorter one could bring the face in before the checks for a hidden anchor.
  FaceRun run("booth", 50, 24, 10);
  scenes::RegisterPhotoScene(run.engine.scenes());
  run.engine.scenes().LoadScene(scenes::kPhotoScene);
  run.driver.Step(2);
  rt::Scene* booth = run.engine.scenes().GetSceneByName(scenes::kPhotoScene);
  ASSERT_NE(booth, nullptr);
  auto* follower = booth->FindComponent<AR3DStickerController>();
  auto* photo = booth->FindComponent<ARPhotoManager>();
  ASSERT_TRUE(follower && photo);
  ASSERT_TRUE(follower->_anchor3d && follower->_helmet);
  rt::GameObject& anchor = *follower->_anchor3d;
  ASSERT_EQ(follower->_helmet->childCount(), 1u) << "the duck's sticker sits under the helmet";
  EXPECT_EQ(follower->_helmet->GetChild(0).gameObject().name(), "Sticker ANIMAL_BEBEK(Clone)");

  // The overlay lays the picture out a second after the start; still no face: no anchor.
  ASSERT_TRUE(run.driver.RunUntil([&] { return follower->initDone; }, 5));
  EXPECT_TRUE(photo->initDone);
  ASSERT_FALSE(run.FaceFound()) << "the clip starts without a face";
  // One frame after initDone, so that the follower has updated once with its layout ready and no
  // face.
  run.driver.Step();
  EXPECT_FALSE(anchor.activeSelf());
  EXPECT_TRUE(DrawnMeshes(run.engine).empty());

  // With the face: the anchor at the head pose of this frame, the helmet at the head's size.
  ASSERT_TRUE(run.driver.RunUntil([&] { return run.FaceFound(); }, 10));
  // A few frames for the anchor, helmet and mesh to take up the face, well within its 24 pictures;
  // the next line makes sure that it is still there.
  run.driver.Step(4);
  ASSERT_TRUE(run.FaceFound());
  EXPECT_TRUE(anchor.activeSelf());
  std::array<float, 16> pose{};
  // Asked with the follower's own camera matrix, because the pose depends on it: another focal
  // length would put the same head at another distance. The position is in elements 12 to 14.
  ASSERT_TRUE(run.faces.GetHeadPose(follower->intrinsic_camera_matrix.data(), pose.data()));
  ExpectNear(anchor.transform().localPosition(), {pose[12], pose[13], pose[14]}, 1e-3f, "anchor at the head");
  EXPECT_GT(pose[14], 1000) << "the booth's long focal length sees the head metres away";
  float sx = 0, sy = 0, sz = 0;
  ASSERT_TRUE(run.faces.GetHeadScale(sx, sy, sz));
  // The head's scale multiplies the helmet's original scale and not its current one, so it does
  // not build up from frame to frame: 1.2 on an original 2 stays 2.4.
  ExpectNear(follower->_helmet->localScale(),
             {sx * follower->_original_scale.x, sy * follower->_original_scale.y, sz * follower->_original_scale.z},
             1e-3f, "helmet at the head's size");
  EXPECT_TRUE(photo->faceMeshObject->activeSelf());
  // Taken in draw order, so index 0 is the face mesh and index 1 the sticker in the checks below.
  auto drawn = DrawnMeshes(run.engine);
  ASSERT_EQ(drawn.size(), 2u) << "the face mesh, then the 3D sticker";
  // The vertices are written out per triangle without sharing, so 40 triangles would give 120 of
  // them.
  EXPECT_EQ(drawn[0].size(), 3 * photo->_mesh->TriangleCount()) << "every face triangle is drawn";
  EXPECT_FALSE(drawn[1].empty());
  // The sticker stands on the head: above the face mesh's middle.
  EXPECT_GT(Lowest(drawn[1]), (Lowest(drawn[0]) + Highest(drawn[0])) / 2);

  // The face leaves: the anchor and the mesh go.
  ASSERT_TRUE(run.driver.RunUntil([&] { return !run.FaceFound(); }, 10));
  // One more frame, so that both components have updated with the face gone, whatever their order
  // within a step.
  run.driver.Step();
  EXPECT_FALSE(anchor.activeSelf());
  EXPECT_FALSE(photo->faceMeshObject->activeSelf());
  EXPECT_TRUE(DrawnMeshes(run.engine).empty());
  DataManager::lastTrackedId = "FLAVOR_ASIN";
}

// Pins to the first and the last landmark, on both pin variants.
TEST(FacePinTest, PinsZeroAndTwentyNineTakeTheirLandmarksAndKeepThemWithoutAFace) {
  struct Case {
    bool spriteManager;
    int trackId;
  };
  // The two ids are the ends of the landmark array: pin 0 reads floats 0 and 1, pin 29 reads
  // floats 58 and 59. An index that is off by one would show at either end.
  for (const Case c : {Case{false, 0}, Case{true, 29}}) {
    const std::string what = std::string(c.spriteManager ? "ARSpriteManager" : "Object2D") + " pin " +
                             std::to_string(c.trackId);
    FaceRun run(c.spriteManager ? "sprite" : "object2d", 2, 50, 8);
    rt::Camera& main = run.MainCamera();
    Rig rig = MakeRig(*run.scene);
    auto& pinned = run.scene->CreateObject("pinned", &rig.root->transform());
    // The sprite is a child of the pinned object, so the offset of -50 checked below is relative
    // to the landmark.
    auto& sprite = run.scene->CreateObject("sprite", &pinned.transform()).AddComponent<rt::SpriteRenderer>();
    FacePin* pin = nullptr;
    if (c.spriteManager) {
      pin = &rig.quad->AddComponent<ARSpriteManager>();
    } else {
      auto& o = rig.quad->AddComponent<Object2D>();
      o.bgCamera = &main;
      pin = &o;
    }
    pin->_anchor2d = &pinned;
    pin->trackId = c.trackId;
    pin->spriteRenderer = &sprite;
    run.driver.Step();
    // The size matches the clip's 480 x 640 pictures, so landmarks and picture pixels agree.
    ASSERT_TRUE(run.faces.SetupCamera(480, 640, 30, true)) << what;
    ASSERT_TRUE(run.driver.RunUntil([&] { return pin->initDone && run.FaceFound(); }, 10)) << what;
    run.driver.Step();
    std::array<float, 60> last{};
    // The comparison comes before the step, so that pin and landmarks belong to the same frame.
    // `last` ends up with the final landmarks seen, where the pin has to stay.
    while (run.FaceFound()) {
      last = run.Landmarks();
      const std::size_t k = std::size_t(c.trackId);
      ExpectNear(pinned.transform().localPosition(), {last[2 * k], last[2 * k + 1], 0}, 0, what);
      run.driver.Step();
    }
    run.driver.Step();
    const std::size_t k = std::size_t(c.trackId);
    ExpectNear(pinned.transform().localPosition(), {last[2 * k], last[2 * k + 1], 0}, 0, what + " without a face");
    if (c.spriteManager) {
      ExpectNear(sprite.transform().localPosition(), {0, -50, 0}, 0, what);
      EXPECT_TRUE(sprite.flipX && sprite.flipY) << what << ": flipped while frontal";
    } else {
      // Destroying the pin that started the tracker shuts it down.
      EXPECT_TRUE(run.faces.CameraRunning()) << what;
      rt::Component::Destroy(*pin);
      // The destruction is given a frame to take effect before the camera is checked.
      run.driver.Step();
      EXPECT_FALSE(run.faces.CameraRunning()) << what;
      EXPECT_TRUE(FacePin::frontal);
    }
  }
}

TEST(Audio3DFaceTrackedTest, PlaysWhileShownAndAGivenNameEvenAnEmptyOneReplacesTheSound) {
  SceneFixture fixture;
  auto& audio = rt::AudioService::Install(fixture.engine, true);
  // One second of silence, 44100 samples at 44100 per second; no time is stepped in this test, so
  // a sound does not run out by itself.
  for (const char* name : {"face", "other"})
    audio.AddItem("SFX", name, rt::SoundClip::FromSamples(name, std::vector<std::int16_t>(44100, 0), 44100));
  std::vector<std::string> plays;
  audio.played.AddListener([&](const rt::SoundPlay& p) { plays.push_back(p.name); });
  // Created inactive so that the sound's name is set before the object is first shown, which is
  // what starts it.
  auto& content = fixture.scene->CreateObject("face content", nullptr, false);
  auto& sound = content.AddComponent<Audio3DFaceTracked>();
  sound._audioName = "face";

  content.SetActive(true);
  EXPECT_EQ(plays, std::vector<std::string>{"face"});
  EXPECT_TRUE(audio.IsPlaying("face"));
  EXPECT_TRUE(rt::Log::Contains("Audio : face"));
  content.SetActive(false);
  EXPECT_FALSE(audio.IsPlaying("face"));

  sound.SetAudioClip(std::nullopt);  // no name: the sound stays, and plays
  EXPECT_EQ(sound._audioName, "face");
  sound.SetAudioClip("other");
  EXPECT_EQ(sound._audioName, "other");
  // The first "face" comes from switching the object on, the second from the call without a name,
  // and "other" from the new name. Both calls play although the object is switched off by then.
  EXPECT_EQ(plays, (std::vector<std::string>{"face", "face", "other"}));
  sound.SetAudioClip("");
  EXPECT_EQ(sound._audioName, "");
}

TEST(ARPhotoManagerFailure, AFailedTrackerStartIsOnlyLoggedTheBoothShowsThePictureWithoutAMesh) {
  // All six pictures have the face, so a missing mesh can be put down only to the tracker's failed
  // start.
  FaceRun run("nomodel", 0, 6, 0);
  // Set before the manager is added and started, since its start-up is what loads the model.
  run.faces.SetModelPath("/nonexistent/landmarks.dat");
  run.MainCamera();
  Rig rig = MakeRig(*run.scene);
  auto& photo = rig.quad->AddComponent<ARPhotoManager>();
  auto& faceMesh = run.scene->CreateObject("face mesh", &rig.root->transform());
  faceMesh.AddComponent<rt::MeshRenderer>();
  photo.faceMeshObject = &faceMesh;
  ASSERT_TRUE(run.driver.RunUntil([&] { return photo.initDone; }, 10));
  EXPECT_TRUE(rt::Log::Contains("Failed to initialize tracker."));
  EXPECT_TRUE(rig.quad->GetComponent<rt::SpriteRenderer>()->sprite.texture) << "the camera picture shows";
  // Enough frames to play the whole clip, so the mesh is not hidden merely because no picture has
  // been handled yet.
  run.driver.Step(8);
  EXPECT_FALSE(faceMesh.activeSelf()) << "no landmarks: no face mesh, though the picture has a face";
}

// The shipped decorations name pictures, models and sounds the art generator made, each kind
// once, every kind but the shadow card's.
TEST(PhotoBoothData, EveryDecorationNamesDrawnPicturesAModelAndASoundOncePerKind) {
  // With exceptions turned off, a missing or broken file gives a discarded value, which is not an
  // object and so stops the test at the assertion below.
  auto read = [](const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  };
  // The macro has to be a string literal, because the path is built by joining adjacent literals.
  const nlohmann::json pictures = read(GLINTMASK_ASSET_DIR "/art/manifest.json");
  const nlohmann::json sounds = read(GLINTMASK_ASSET_DIR "/sound/manifest.json");
  ASSERT_TRUE(pictures.is_object() && sounds.is_object());
  const nlohmann::json data = scenes::LoadSceneData("ar/photo.json");
  std::set<std::string> listed;
  // The defaults turn a missing section into an empty list, so the gap shows up as a failed
  // expectation further down and not as an exception.
  for (const auto& item : data.value("sounds", nlohmann::json::object()).value("SFX", nlohmann::json::array()))
    listed.insert(item.value("id", std::string()));
  std::set<ZUPType> kinds;
  for (const auto& d : data.value("decorations", nlohmann::json::array())) {
    const std::string kind = d.value("kind", std::string());
    auto parsed = ParseZUPType(kind);
    ASSERT_TRUE(parsed) << kind;
    // insert reports false in `second` when the kind is already in the set.
    EXPECT_TRUE(kinds.insert(*parsed).second) << kind << " twice";
    for (const char* key : {"badge", "side"})
      EXPECT_TRUE(pictures.contains(d.value(key, std::string()))) << kind << " " << key;
    EXPECT_TRUE(fs::exists(fs::path(GLINTMASK_ASSET_DIR) / "models" / (d.value("sticker", std::string()) + ".gltf")))
        << kind;
    const std::string sound = d.value("sound", std::string());
    // A sound has to be in both places: made by the generator and listed among the scene's SFX,
    // from which the booth plays it by id.
    EXPECT_TRUE(sounds.contains(sound) && listed.count(sound)) << kind << " " << sound;
  }
  // The set holds distinct kinds, so one fewer than the total, together with the absence of BLACK,
  // means that no other kind is missing.
  EXPECT_EQ(kinds.size(), std::size_t(kZUPTypeCount - 1));
  EXPECT_FALSE(kinds.count(ZUPType::BLACK));
  EXPECT_TRUE(pictures.contains(data["frame"].value("picture", std::string())));
  EXPECT_TRUE(listed.count(data.value("faceSound", std::string())));
}

}  // namespace
