/*
 * Common start and layout steps for the overlays. Starting the tracker registers a callback that
 * leads to the derived class's initCameraTexture, which in turn calls LayOutPicture for the shared
 * part.
 */
#include "ar/photo/FaceTrackedPicture.h"

#include "ar/photo/CameraPictureLayout.h"
#include "platform/face/FaceTrackerService.h"
#include "platform/image/Texture.h"
#include "platform/runtime/Log.h"

bool FaceTrackedPicture::StartFaceTracker() {
  auto& tracker = rt::FaceTrackerService::Get();
  tracker.SetPreviewStarted([this](std::shared_ptr<const rt::Texture> preview, int rotate) {
    initCameraTexture(std::move(preview), rotate);
  });
  if (tracker.Initialize() < 0) {
    rt::Log::Info("Failed to initialize tracker.");
    return false;
  }
  rt::Log::Info("Tracker initialization succeeded");
  return true;
}

void FaceTrackedPicture::LayOutPicture(const std::shared_ptr<const rt::Texture>& preview, int rotate) {
  const int w = preview->width, h = preview->height;
  ShowCameraPicture(transform(), preview);
  // The matrix must be complete before Calibrate reads it: for 640 x 480 the centre becomes (320,
  // 240). Without a tracker the fields of view keep their earlier values.
  intrinsic_camera_matrix[0] = _focal_length;
  intrinsic_camera_matrix[4] = _focal_length;
  intrinsic_camera_matrix[2] = float(w / 2);
  intrinsic_camera_matrix[5] = float(h / 2);
  if (auto* tracker = rt::FaceTrackerService::Find())
    tracker->Calibrate(intrinsic_camera_matrix.data(), w, h, _fovx[0], _fovy[0]);
  LayOutCameraQuad(transform(), w, h, rotate);
}

rt::Routine FaceTrackedPicture::StartTrackerAfter(float seconds, bool* initialized) {
  co_await rt::WaitSeconds(seconds);
  // Tested after the wait, so overlapping waits do not start the tracker twice. A failed start
  // leaves the flag false and a later call can try again.
  if (*initialized) co_return;
  *initialized = StartFaceTracker();
}
