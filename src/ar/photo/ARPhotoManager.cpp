/*
 * Start readies the tracker, a private mesh and the markers, and asks for the camera last. When
 * the tracker delivers the preview, InitCameraTexture lays it out and sets initDone, which lets
 * Update begin reading landmarks. From then on each Update writes the points into the mesh and the
 * markers, or hides the mesh when no face is found.
 */
#include "ar/photo/ARPhotoManager.h"

#include "ar/photo/CameraPictureLayout.h"
#include "platform/app/Application.h"
#include "platform/camera/Camera.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/mesh/Mesh.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"

namespace {
// The booth asks for the front camera upright: 480 x 640 at 30 frames a second.
constexpr int kCameraWidth = 480, kCameraHeight = 640, kCameraFps = 30;
}  // namespace

void ARPhotoManager::Start() {
  auto& tracker = rt::FaceTrackerService::Get();
  auto slot = [this](std::shared_ptr<const rt::Texture> preview, int rotate) {
    InitCameraTexture(std::move(preview), rotate);
  };
  // The slot is filled before the tracker and camera are started, so the preview has a receiver as
  // soon as it arrives.
  tracker.SetPreviewStarted(slot);
  if (tracker.Initialize() >= 0)
    rt::Log::Info("Tracker initialization succeeded");
  else
    rt::Log::Info("Failed to initialize tracker.");

  _trackPoints.fill(0);
  if (faceMeshObject) {
    if (auto* holder = faceMeshObject->GetComponent<rt::MeshRenderer>()) {
      // The holder's mesh becomes this component's own copy, rewritten in place every frame.
      _mesh = holder->mesh ? std::make_shared<rt::Mesh>(*holder->mesh) : std::make_shared<rt::Mesh>();
      // The renderer and this component share one mesh from here on, so Update's writes show
      // without another assignment. Copying first keeps the source mesh unchanged for its other
      // users.
      holder->mesh = _mesh;
      _vertices = _mesh->positions;
    }
  }

  rt::Application::SetTargetFrameRate(60);
  tracker.SetPreviewStarted(slot);

  if (marker) {
    rt::Transform* parent = transform().parent();
    for (int k = 0; k < kPoints; ++k) {
      rt::GameObject& mark = marker->Instantiate(gameObject().scene(), parent);
      mark.SetActive(false);
      _marks.emplace_back(&mark);
    }
  }

  tracker.SetFlashlight(false);
  tracker.SetupCamera(kCameraWidth, kCameraHeight, kCameraFps, true);
}

void ARPhotoManager::InitCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) {
  // Without a picture initDone stays false and Update keeps returning early.
  if (!preview) return;
  const int w = preview->width, h = preview->height;
  ShowCameraPicture(transform(), preview);
  LayOutCameraQuad(transform(), w, h, rotate);
  // Half the picture's height on an upright screen, half its width otherwise: a 480 x 640 picture
  // gives 320 or 240. The halves are whole-number divisions, matching the quad layout.
  if (rt::Camera* main = rt::Camera::main()) main->orthographicSize = float(ScreenIsPortrait(*main) ? h / 2 : w / 2);
  initDone = true;
}

void ARPhotoManager::Update() {
  if (!initDone) return;
  auto* tracker = rt::FaceTrackerService::Find();
  if (!tracker || tracker->GetLandmarks(_trackPoints.data()) <= 0) {
    if (faceMeshObject) faceMeshObject->SetActive(false);
    return;
  }
  if (_mesh) {
    // The buffer only grows: a mesh with 34 vertices keeps vertices 30 to 33 where they were,
    // while the first 30 follow the face.
    if (_vertices.size() < std::size_t(kPoints)) _vertices.resize(kPoints);
    // Points lie as x, y pairs, so landmark 3 is read from elements 6 and 7.
    for (int k = 0; k < kPoints; ++k) _vertices[std::size_t(k)] = {_trackPoints[2 * k], _trackPoints[2 * k + 1], 0};
    _mesh->positions.assign(_vertices.begin(), _vertices.end());
    // The bounds have to follow the moved vertices, as they would otherwise describe the previous
    // shape.
    _mesh->RecalculateBounds();
  }
  if (faceMeshObject) faceMeshObject->SetActive(true);
  for (std::size_t k = 0; k < _marks.size() && k < std::size_t(kPoints); ++k) {
    rt::GameObject* mark = _marks[k].get();
    // A marker may have been destroyed elsewhere; its reference is then empty and the others still
    // move.
    if (!mark) continue;
    mark->transform().SetLocalPosition({_trackPoints[2 * k], _trackPoints[2 * k + 1], 0});
    mark->SetActive(drawMarkers);
  }
}
