/*
 * Places a 3D sticker on the tracked head. initCameraTexture fits the cameras to the preview
 * picture and must have run before Update does anything; Update then hides the anchor when no face
 * is found, or moves it to the head pose.
 */
#include "ar/photo/AR3DStickerController.h"

#include <cmath>

#include "ar/photo/CameraPictureLayout.h"
#include "minigame/EventController.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/image/Texture.h"
#include "platform/runtime/GameObject.h"

void AR3DStickerController::OnEnable() {
  EventController::OnLoadingCompleteEvent.Subscribe(this, &AR3DStickerController::OnLoadingComplete);
}

void AR3DStickerController::OnDisable() {
  EventController::OnLoadingCompleteEvent.Unsubscribe(this, &AR3DStickerController::OnLoadingComplete);
}

void AR3DStickerController::Start() {
  if (_anchor3d && _anchor3d->transform().childCount() > 0) {
    _helmet = &_anchor3d->transform().GetChild(0);
    // Kept so that each frame scales from the starting size: an x scale of 2 with a tracked 1.5
    // gives 3 every frame instead of growing.
    _original_scale = _helmet->localScale();
  }
  StartCoroutine(AfterFirstFrame());
}

rt::Routine AR3DStickerController::AfterFirstFrame() {
  co_await rt::EndOfFrame();
  if (!isInitialized) StartCoroutine(StartTrackerAfter(1, &isInitialized));
}

void AR3DStickerController::OnLoadingComplete() { StartCoroutine(StartTrackerAfter(1, &isInitialized)); }

void AR3DStickerController::initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) {
  if (!preview) return;
  LayOutPicture(preview, rotate);
  const int w = preview->width, h = preview->height;
  if (rt::Camera* main = rt::Camera::main()) {
    const bool landscape = !ScreenIsPortrait(*main);
    // An orthographic size is half the visible height. A 1280 by 720 preview gives 360 in
    // landscape and 640 in portrait, where the width sets the size.
    main->orthographicSize = float(landscape ? h / 2 : w / 2);
    if (ARCamera) ARCamera->fieldOfView = landscape ? _fovy[0] : _fovx[0];
  }
  adjustMatrix = rt::Matrix4x4::Rotation(rt::Quat::Euler(0, 0, float(rotate)));
  initDone = true;
}

void AR3DStickerController::Update() {
  if (!initDone || !_anchor3d) return;
  auto* tracker = rt::FaceTrackerService::Find();
  if (!tracker || tracker->GetLandmarks(_trackPoints.data()) <= 0) {
    _anchor3d->SetActive(false);
    return;
  }
  _anchor3d->SetActive(true);
  // The pose array is stored column by column, so element 12 lands in row 0, column 3, the x
  // position. If no pose is returned, the previous matrix stays in use.
  if (tracker->GetHeadPose(intrinsic_camera_matrix.data(), _mtx.data()))
    for (int i = 0; i < 16; ++i) transformationM.m[i % 4][i / 4] = _mtx[std::size_t(i)];
  ARM = adjustMatrix * transformationM;
  auto column = [this](int c) { return rt::Vec3{ARM.m[0][c], ARM.m[1][c], ARM.m[2][c]}; };
  rt::Transform& anchor = _anchor3d->transform();
  // Column 3 is the position, columns 2 and 1 are the forward and up directions, and the lengths
  // of columns 0 to 2 are the scale.
  anchor.SetLocalPosition(column(3));
  anchor.SetLocalRotation(rt::Quat::LookRotation(column(2), column(1)));
  anchor.SetLocalScale({column(0).Length(), column(1).Length(), column(2).Length()});
  if (tracker->GetHeadScale(_scaleX[0], _scaleY[0], _scaleZ[0]) && _helmet)
    _helmet->SetLocalScale(
        {_scaleX[0] * _original_scale.x, _scaleY[0] * _original_scale.y, _scaleZ[0] * _original_scale.z});
}
