/*
 * Multiplies the camera's projection by an x flip, once, in Awake; a second multiplication would
 * cancel the first.
 */
#include "ar/scan/ARCameraSetter.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"

void ARCameraSetter::Awake() {
  _camera = gameObject().GetComponent<rt::Camera>();
  if (!_camera) return;
  _camera->SetProjectionMatrix(_camera->projectionMatrix() * rt::Matrix4x4::Scale({-1, 1, 1}));
}
