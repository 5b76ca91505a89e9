/*
 * Scales the tracker's newest picture to the screen with its shape kept, and centres it. The same
 * rectangle sizes the RectTransform and goes into the AR camera's projection, so picture and 3D
 * scene line up. It changes nothing until a service, a RawImage and a non-empty picture are all
 * there.
 */
#include "platform/tracking/CameraBackground.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/tracking/ImageTargetService.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace rt {

void CameraBackground::LateUpdate() {
  auto* s = ImageTargetService::Find();
  auto* raw = gameObject().GetComponent<RawImage>();
  if (!s || !raw) return;
  auto picture = s->picture();
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  raw->texture.texture = picture;
  raw->color = Color::White();
  float sw = float(screenWidth), sh = float(screenHeight);
  // For a 640x480 picture on a 720x1280 screen the ratios are 1.125 and 2.667: fitting takes the
  // smaller, giving 720x540 with shownY 370; filling takes the larger, giving about 1707x1280 with
  // shownX near -493.
  float k = fill ? std::max(sw / float(picture->width), sh / float(picture->height))
                 : std::min(sw / float(picture->width), sh / float(picture->height));
  shownWidth = float(picture->width) * k;
  shownHeight = float(picture->height) * k;
  shownX = (sw - shownWidth) * 0.5f;
  shownY = (sh - shownHeight) * 0.5f;
  if (auto* rect = gameObject().GetComponent<RectTransform>()) {
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {shownWidth, shownHeight};
  }
  if (arCamera) {
    const CameraIntrinsics& k0 = s->intrinsics();
    CameraIntrinsics kk = k0.width == picture->width && k0.height == picture->height
                              ? k0
                              : k0.ScaledTo(picture->width, picture->height);
    arCamera->pixelWidth = screenWidth;
    arCamera->pixelHeight = screenHeight;
    // A mirrored projection (set by others) is kept mirrored.
    bool mirrored = arCamera->hasCustomProjection() && arCamera->projectionMatrix().m[0][0] < 0;
    arCamera->SetPinholeProjection({kk.fx, kk.fy, kk.cx, kk.cy, kk.width, kk.height}, shownX, shownY, shownWidth,
                                   shownHeight);
    // The flag was read before the call above replaced the projection; negating x here puts the
    // flip back.
    if (mirrored)
      arCamera->SetProjectionMatrix(arCamera->projectionMatrix() * Matrix4x4::Scale({-1, 1, 1}));
  }
}

}  // namespace rt
