#include "scenes/photo/PhotoScene.h"

#include <memory>
#include <string>

#include "ar/photo/AR3DStickerController.h"
#include "ar/photo/AROptionsSO.h"
#include "ar/photo/ARPhotoImageContoller.h"
#include "ar/photo/ARPhotoManager.h"
#include "ar/photo/Audio3DFaceTracked.h"
#include "ar/scan/View_PlayAnimationAudio.h"
#include "minigame/end/MiniGame_AudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/mesh/Model.h"
#include "presentation/audio/AnimationAudioBehavior.h"
#include "presentation/audio/AudioRecords.h"
#include "platform/camera/Camera.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/SceneData.h"
#include "scenes/SceneParts.h"

namespace scenes {
namespace {

using nlohmann::json;

// The face mesh: 30 vertices, one per landmark in the tracker's order, and its coloured
// triangle parts from the designer data (indices beyond the 30 are dropped).
std::shared_ptr<rt::Mesh> FaceMesh(const json& data) {
  auto mesh = std::make_shared<rt::Mesh>();
  mesh->name = "face";
  mesh->positions.assign(ARPhotoManager::kPoints, rt::Vec3{});
  for (const json& p : data.value("parts", json::array())) {
    rt::MeshPart part;
    part.color = ColorOf(p, "color", rt::Color::White());
    const json tris = p.value("triangles", json::array());
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      auto corner = [&](std::size_t k) {
        return tris[k].is_number_unsigned() ? tris[k].get<std::uint32_t>() : std::uint32_t(ARPhotoManager::kPoints);
      };
      const std::uint32_t a = corner(i), b = corner(i + 1), c = corner(i + 2);
      if (a >= ARPhotoManager::kPoints || b >= ARPhotoManager::kPoints || c >= ARPhotoManager::kPoints) {
        rt::Log::Warning("photo booth: a face mesh triangle names no landmark of the 30");
        continue;
      }
      part.indices.insert(part.indices.end(), {a, b, c});
    }
    if (!part.indices.empty()) mesh->parts.push_back(std::move(part));
  }
  return mesh;
}

// The booth's camera belongs to the face tracker: the image-target tracker's is switched off
// (the scan screen does so before it opens the booth; a start in the booth does it here).
class ImageTrackerOff : public rt::Component {
 public:
  void Awake() override {
    if (auto* tracker = rt::ImageTargetService::Find()) tracker->SetCameraOn(false);
  }
};

// The decorations, a data asset that lives as long as the scene.
class DecorationStore : public rt::Component {
 public:
  ARPhotoListSO list;
};

void SetLayerInChildren(rt::GameObject& o, int layer) {
  o.layer = layer;
  for (rt::Transform* child : o.transform().children()) SetLayerInChildren(child->gameObject(), layer);
}

rt::RectTransform& Stretch(rt::GameObject& o) {
  auto& rect = o.AddComponent<rt::RectTransform>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  return rect;
}

rt::GameObject& Picture(rt::Scene& scene, const char* name, rt::Transform& parent, const std::string& picture,
                        rt::Vec2 anchor, rt::Vec2 position, float size) {
  auto& o = scene.CreateObject(name, &parent);
  auto& rect = o.AddComponent<rt::RectTransform>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = {size, size};
  auto& image = o.AddComponent<rt::Image>();
  image.sprite = rt::Sprite(picture);
  image.preserveAspect = true;
  image.raycastTarget = false;
  return o;
}

// The 3D sticker of a kind: its character, idling, on the AR camera's layer.
const rt::Prefab* StickerTemplate(PrefabStore& store, const std::string& modelName, int layer) {
  auto model = rt::ModelNamed(modelName);
  if (!model) {
    rt::Log::Warning("photo booth: no model '" + modelName + "' for a 3D sticker");
    return nullptr;
  }
  auto machine = std::make_shared<rt::AnimatorController>();
  machine->name = modelName;
  rt::AnimationClip idle = model->FindClip("idle") ? *model->FindClip("idle") : rt::AnimationClip("idle", 1);
  idle.loop = true;
  machine->states = {{"Idle", "", idle, 1, ""}};
  return &store.Add("Sticker " + modelName, [model, machine, layer](rt::GameObject& o) {
    rt::BuildModelInto(o, *model);
    o.AddComponent<rt::Animator>().SetController(machine);
    SetLayerInChildren(o, layer);
  });
}

rt::Quat SwayTurn(float degrees) { return rt::Quat::Euler(0, 0, degrees); }

// A kind's frame clip: its badges appear, the top one pulses and sways, the side ones sway
// the other way; it loops.
rt::AnimationClip FrameClip(const std::string& group, float seconds, float pulse, float sway) {
  using Prop = rt::TransformCurve::Property;
  rt::AnimationClip clip("frame_" + group, seconds, true);
  const float t[] = {0, seconds * 0.25f, seconds * 0.5f, seconds * 0.75f, seconds};
  auto quat = [](rt::Quat q) { return std::array<float, 4>{q.x, q.y, q.z, q.w}; };
  clip.curves.push_back({group, Prop::Scale, {0}, {{1, 1, 1, 0}}});
  clip.curves.push_back({group + "/Top", Prop::Scale, {t[0], t[2], t[4]}, {{1, 1, 1, 0}, {pulse, pulse, 1, 0}, {1, 1, 1, 0}}});
  for (const char* side : {"/Left", "/Right", "/Top"}) {
    const float dir = std::string(side) == "/Right" ? -1.0f : 1.0f;
    clip.curves.push_back({group + side, Prop::Rotation, {t[0], t[1], t[2], t[3], t[4]},
                           {quat(SwayTurn(0)), quat(SwayTurn(sway * dir)), quat(SwayTurn(0)),
                            quat(SwayTurn(-sway * dir)), quat(SwayTurn(0))}});
  }
  return clip;
}

rt::GameObject& MakeCanvas(rt::Scene& scene, const char* name, int layer) {
  auto& o = scene.CreateObject(name);
  o.AddComponent<rt::Canvas>().sortingOrder = layer;
  return o;
}

}  // namespace

void BuildPhotoScene(rt::Scene& scene) {
  const json data = LoadSceneData("ar/photo.json");
  const json screen = data.value("screen", json::object());
  const int screenW = screen.value("pixelWidth", 720), screenH = screen.value("pixelHeight", 1280);
  const int stickerLayer = rt::Clamp(data.value("stickerLayer", 8), 1, 31);

  scene.CreateObject("Image Tracker Off").AddComponent<ImageTrackerOff>();

  // The main camera shows the camera picture and the face mesh, in picture pixels; it looks
  // along +z at the picture, which lies at z 0 (the markers and the mesh just in front).
  auto& camObject = scene.CreateObject("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.transform().SetLocalPosition({0, 0, -10});
  auto& camera = camObject.AddComponent<rt::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = float(screenH) / 2;
  camera.pixelWidth = screenW;
  camera.pixelHeight = screenH;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 1000;
  camera.cullingMask = ~(1u << stickerLayer);

  // Behind everything, a calm colour until the first picture.
  auto& back = MakeCanvas(scene, "Waiting Canvas", -10);
  auto& waiting = scene.CreateObject("Waiting", &back.transform());
  auto& waitingImage = waiting.AddComponent<rt::Image>();
  waitingImage.sprite = rt::Sprite();
  waitingImage.color = ColorOf(data, "waitingColor", {0.08f, 0.07f, 0.1f, 1});
  waitingImage.raycastTarget = false;

  // Picture rows run down, the world's y up: the root's holder flips y, so the picture's
  // pixels and the tracker's landmarks keep their places on screen.
  auto& flip = scene.CreateObject("Camera Picture Holder");
  flip.transform().SetLocalScale({1, -1, 1});
  auto& root = scene.CreateObject("Camera Picture Root", &flip.transform());
  auto& quad = scene.CreateObject("Camera Picture", &root.transform());
  auto& picture = quad.AddComponent<rt::SpriteRenderer>();
  picture.sortingOrder = 0;
  // The quad carries both face-tracked components. The tracker has one preview slot, filled
  // last wins: ARPhotoManager fills it on the first frame and gets the first picture, the
  // head follower (below) fills it a second later and gets the next one, so both lay the
  // picture out. The 2D pins (Object2D, ARSpriteManager) are not used here: each would take
  // the slot from one of these, and a destroyed Object2D shuts the tracker down.
  auto& photo = quad.AddComponent<ARPhotoManager>();
  photo.drawMarkers = data.value("drawMarkers", false);

  auto& faceMesh = scene.CreateObject("Face Mesh", &root.transform());
  auto& meshRenderer = faceMesh.AddComponent<rt::MeshRenderer>();
  meshRenderer.mesh = FaceMesh(data.value("faceMesh", json::object()));
  meshRenderer.lit = false;
  meshRenderer.twoSided = true;  // thin triangles turn over as the face moves
  faceMesh.SetActive(false);  // shown from the first frame with a face
  photo.faceMeshObject = &faceMesh;

  auto& store = scene.CreateObject("Templates").AddComponent<PrefabStore>();
  const json markerData = data.value("marker", json::object());
  const std::string markerPicture = markerData.value("picture", std::string("page_dot_on"));
  const float markerSize = markerData.value("size", 8.0f);
  photo.marker = &store.Add("Marker", [markerPicture, markerSize](rt::GameObject& o) {
    auto& dot = o.AddComponent<rt::SpriteRenderer>();
    dot.sprite = markerPicture;
    dot.size = {markerSize, markerSize};
    dot.sortingOrder = 1;
  });

  // The 3D sticker follows the head; the AR camera, perspective, draws its layer over the
  // picture. Its sound plays whenever the face (and so the sticker) shows.
  const json arCamData = data.value("arCamera", json::object());
  auto& arCamObject = scene.CreateObject("AR Camera");
  auto& arCamera = arCamObject.AddComponent<rt::Camera>();
  arCamera.orthographic = false;
  arCamera.nearClipPlane = arCamData.value("near", 10.0f);
  arCamera.farClipPlane = arCamData.value("far", 100000.0f);
  arCamera.pixelWidth = screenW;
  arCamera.pixelHeight = screenH;
  arCamera.cullingMask = 1u << stickerLayer;
  arCamera.depth = 1;
  auto& anchor = scene.CreateObject("Face Anchor 3D");
  anchor.layer = stickerLayer;
  anchor.AddComponent<Audio3DFaceTracked>()._audioName = data.value("faceSound", std::string("SFX_Scan_Success"));
  const json helmetData = data.value("helmet", json::object());
  auto& helmet = scene.CreateObject("Helmet", &anchor.transform());
  helmet.layer = stickerLayer;
  helmet.transform().SetLocalPosition(Vec3Of(helmetData, "position", {0, 118, -55}));
  const float helmetScale = helmetData.value("scale", 2200.0f);
  helmet.transform().SetLocalScale({helmetScale, helmetScale, helmetScale});
  anchor.SetActive(false);  // shown from the first frame with a face
  auto& follower = quad.AddComponent<AR3DStickerController>();
  follower._anchor3d = &anchor;
  follower.ARCamera = &arCamera;

  // Sounds of the scene: the pop-up sounds of the decorations and the face's.
  scene.CreateObject("Sounds").AddComponent<MiniGame_AudioManager>()._audioListData.push_back(
      SoundItems(data.value("sounds", json::object())));

  auto& decoration = MakeCanvas(scene, "Decoration Canvas", kDecorationLayer);
  // The animated frame: a biscuit border, and the badges of the kind scanned last, shown by
  // the kind's clip once a short hold is over (the pop-up sound plays then).
  const json frameData = data.value("frame", json::object());
  auto& frame = scene.CreateObject("Frame", &decoration.transform());
  Stretch(frame);
  auto& border = scene.CreateObject("Border", &frame.transform());
  Stretch(border);
  auto& borderImage = border.AddComponent<rt::Image>();
  borderImage.sprite = rt::Sprite(frameData.value("picture", std::string("photo_frame")));
  borderImage.raycastTarget = false;
  const json top = frameData.value("top", json::object()), sides = frameData.value("sides", json::object());
  const rt::Vec2 topAnchor = Vec2Of(top, "anchor", {0.5f, 1}), topAt = Vec2Of(top, "position", {0, -150});
  const float topSize = top.value("size", 200.0f), sideSize = sides.value("size", 120.0f);
  const float sideY = sides.value("anchorY", 0.3f), sideInset = sides.value("inset", 80.0f);

  auto& decorations = store.gameObject().AddComponent<DecorationStore>();
  for (const json& d : data.value("decorations", json::array())) {
    auto kind = ParseZUPType(d.value("kind", std::string()));
    if (!kind) {
      rt::Log::Warning("photo booth: a decoration names no kind of scanned thing");
      continue;
    }
    const std::string group = "Badges_" + std::string(ToString(*kind));
    auto& badges = scene.CreateObject(group, &frame.transform());
    Stretch(badges);
    badges.transform().SetLocalScale({0, 0, 0});  // the kind's clip shows them
    const std::string badge = d.value("badge", std::string()), side = d.value("side", badge);
    Picture(scene, "Top", badges.transform(), badge, topAnchor, topAt, topSize);
    Picture(scene, "Left", badges.transform(), side, {0, sideY}, {sideInset, 0}, sideSize);
    Picture(scene, "Right", badges.transform(), side, {1, sideY}, {-sideInset, 0}, sideSize);
    AROptionsSO option;
    option.tipeZup = *kind;
    option._frame = FrameClip(group, d.value("seconds", 2.0f), d.value("pulse", 1.1f), d.value("sway", 6.0f));
    option._3DSticker = StickerTemplate(store, d.value("sticker", std::string()), stickerLayer);
    option._popUpAudioClip = d.value("sound", std::string());
    decorations.list._arOptionsSo.push_back(std::move(option));
  }
  auto machine = std::make_shared<rt::AnimatorController>();
  machine->name = "Frame";
  machine->states = {
      {"Frame", "POPUP", rt::AnimationClip(frameData.value("defaultClip", std::string("frame_default")), 1, true), 1, ""},
      {"Hold", "", rt::AnimationClip("frame_hold", frameData.value("holdSeconds", 0.4f)), 1, "Frame"}};
  machine->defaultState = "Hold";
  auto& frameAnimator = frame.AddComponent<rt::Animator>();
  frameAnimator.AddBehaviour("Frame", std::make_shared<AnimationAudioBehavior>());
  frameAnimator.SetController(machine);
  auto& popUpSound = frame.AddComponent<View_PlayAnimationAudio>();
  popUpSound._animator = &frameAnimator;

  auto& decorator = scene.CreateObject("Decoration").AddComponent<ARPhotoImageContoller>();
  decorator._viewPlayAnimationAudio = &popUpSound;
  decorator._anchor3D = &helmet.transform();
  decorator._ArPhotoListSo = &decorations.list;
  decorator._frameAnimator = &frameAnimator;

  auto& balloons = MakeCanvas(scene, "Balloon Canvas", kBalloonLayer);
  auto& controls = MakeCanvas(scene, "Controls Canvas", kControlsLayer);

  PhotoSceneParts parts{scene, data, camera, decoration, balloons, controls, photo};
  BuildPhotoControls(parts);
}

void RegisterPhotoScene(rt::SceneManager& scenes) { scenes.Register(kPhotoScene, BuildPhotoScene); }

}  // namespace scenes
