/*
 * Both pins wait for the tracker's preview, lay it out, fit their cameras to it and then copy one
 * landmark to the anchor in every Update. They differ in when the tracker is started and how the
 * cameras are fitted. The layout must come before the camera setup, since calibration fills the
 * fields of view used there. The static `frontal` is shared, so destroying either kind of pin
 * affects the sprite flip of the others.
 */
#include "ar/photo/FacePins.h"

#include "ar/photo/CameraPictureLayout.h"
#include "minigame/EventController.h"
#include "platform/camera/Camera.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/image/Texture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/SpriteRenderer.h"

void FacePin::PinToLandmark() {
  if (!initDone || !_anchor2d) return;
  auto* tracker = rt::FaceTrackerService::Find();
  if (!tracker) return;
  // The call fills the whole point array first; the checks below then decide whether the anchor
  // may use it.
  const int found = tracker->GetLandmarks(_trackPoints.data());
  // A landmark beyond the 30 has no place in the array.
  if (found <= 0 || found < trackId || trackId < 0 || trackId >= int(_trackPoints.size() / 2)) return;
  const std::size_t k = std::size_t(trackId);
  _anchor2d->transform().SetLocalPosition({_trackPoints[2 * k], _trackPoints[2 * k + 1], 0});
}

void Object2D::OnEnable() { EventController::OnLoadingCompleteEvent.Subscribe(this, &Object2D::OnLoadingComplete); }

void Object2D::OnDisable() {
  EventController::OnLoadingCompleteEvent.Unsubscribe(this, &Object2D::OnLoadingComplete);
}

// Start and a finished loading screen may both have a wait running. Each checks isInitialized
// after its second, so once one has succeeded the other does nothing.
void Object2D::Start() { StartCoroutine(StartTrackerAfter(1, &isInitialized)); }

void Object2D::OnLoadingComplete() { StartCoroutine(StartTrackerAfter(1, &isInitialized)); }

void Object2D::initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) {
  if (!preview) return;
  LayOutPicture(preview, rotate);
  const int w = preview->width, h = preview->height;
  // For a 640 x 480 picture this is 320 on an upright screen and 240 on a wide one.
  if (bgCamera) bgCamera->orthographicSize = float(ScreenIsPortrait(*bgCamera) ? w / 2 : h / 2);
  if (ARCamera) ARCamera->fieldOfView = _fovx[0];
  if (spriteRenderer) spriteRenderer->transform().SetLocalRotation(rt::Quat::Identity());
  initDone = true;
}

void Object2D::Update() { PinToLandmark(); }

void Object2D::OnDestroy() {
  frontal = true;
  // Only a pin that started the tracker successfully shuts it down. Find is used so that teardown
  // does not need a tracker to exist.
  if (isInitialized)
    if (auto* tracker = rt::FaceTrackerService::Find()) tracker->Shutdown();
}

void ARSpriteManager::Awake() { StartFaceTracker(); }

void ARSpriteManager::initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) {
  if (!preview) return;
  LayOutPicture(preview, rotate);
  const float w = float(preview->width), h = float(preview->height);
  rt::Camera* main = rt::Camera::main();
  const bool landscape = main && !ScreenIsPortrait(*main);
  // Without a main camera both sizes are 1, which keeps the divisions below defined and leads to
  // the upright branch.
  const float screenW = main ? float(main->pixelWidth) : 1, screenH = main ? float(main->pixelHeight) : 1;
  // On a 1080 x 1920 screen a 640 x 480 picture gives 1.778 * 0.75 * 240 = 320; on a wide screen
  // it is 240.
  if (main)
    main->orthographicSize =
        landscape ? float(preview->height / 2) : (screenH / screenW) * h / w * float(preview->height / 2);
  if (ARCamera) {
    // The perspective camera fitted to the part of the screen the picture covers.
    if (landscape) {
      // A 640 x 480 picture on a 1920 x 1080 screen covers 0.75 of the width, so the view starts
      // at 0.125 and is centred between equal side margins.
      const float width = (w * screenH) / (h * screenW);
      ARCamera->rect = {(1 - width) / 2, 0, width, 1};
      ARCamera->fieldOfView = _fovy[0];
    } else {
      // The upright counterpart: on 1080 x 1920 the same picture gives a height of 0.75, starting
      // at 0.125.
      const float height = 1 / ((screenH / screenW) * h / w);
      ARCamera->rect = {0, (1 - height) / 2, 1, height};
      ARCamera->fieldOfView = _fovx[0];
    }
  }
  rt::Log::Debug("fovx:" + std::to_string(_fovx[0]) + " fovy:" + std::to_string(_fovy[0]));
  rt::Log::Debug("screen width:" + std::to_string(int(screenW)) + " height:" + std::to_string(int(screenH)));
  rt::Log::Debug("camera width:" + std::to_string(preview->width) + " height:" + std::to_string(preview->height));
  rt::Log::Debug("rotate: " + std::to_string(rotate));
  initDone = true;
}

void ARSpriteManager::Update() {
  PinToLandmark();
  if (!spriteRenderer) return;
  // Written every frame whether or not a face was found, so changes made elsewhere to the sprite's
  // position or flips do not last.
  spriteRenderer->transform().SetLocalPosition({0, -50, 0});
  spriteRenderer->flipX = frontal;
  spriteRenderer->flipY = frontal;
}

void ARSpriteManager::OnDestroy() { frontal = true; }
