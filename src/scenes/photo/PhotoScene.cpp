#include "scenes/photo/PhotoScene.h"

#include <memory>
#include <string>

#include "ar/photo/ARPhotoManager.h"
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

rt::Color ColorOf(const json& node, const char* key, rt::Color fallback) {
  if (!node.contains(key) || !node[key].is_array() || node[key].size() < 3) return fallback;
  const auto& a = node[key];
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a.size() > 3 ? a[3].get<float>() : 1.0f};
}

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
      std::uint32_t a = tris[i].get<std::uint32_t>(), b = tris[i + 1].get<std::uint32_t>(),
                    c = tris[i + 2].get<std::uint32_t>();
      if (a >= ARPhotoManager::kPoints || b >= ARPhotoManager::kPoints || c >= ARPhotoManager::kPoints) {
        rt::Log::Warning("photo booth: a face mesh triangle names a landmark beyond the 30");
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

  // The main camera shows the camera picture and the face mesh, in picture pixels; it looks
  // along +z at the picture, which lies at z 0 (the markers and the mesh just in front).
  scene.CreateObject("Image Tracker Off").AddComponent<ImageTrackerOff>();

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
  auto& photo = quad.AddComponent<ARPhotoManager>();
  photo.drawMarkers = data.value("drawMarkers", false);

  auto& faceMesh = scene.CreateObject("Face Mesh", &root.transform());
  auto& meshRenderer = faceMesh.AddComponent<rt::MeshRenderer>();
  meshRenderer.mesh = FaceMesh(data.value("faceMesh", json::object()));
  meshRenderer.lit = false;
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

  auto& decoration = MakeCanvas(scene, "Decoration Canvas", kDecorationLayer);
  auto& balloons = MakeCanvas(scene, "Balloon Canvas", kBalloonLayer);
  auto& controls = MakeCanvas(scene, "Controls Canvas", kControlsLayer);

  PhotoSceneParts parts{scene, data, camera, decoration, balloons, controls, photo};
  BuildPhotoControls(parts);
}

void RegisterPhotoScene(rt::SceneManager& scenes) { scenes.Register(kPhotoScene, BuildPhotoScene); }

}  // namespace scenes
