#pragma once
// The camera picture behind the scene: on an object with a RawImage and a RectTransform (put
// it on a Canvas layer below 0), it shows the tracker's newest picture fitted into the screen
// with its shape kept, and gives the AR camera (the object's `arCamera`) the projection of
// the tracker's intrinsics over that rectangle, so that whatever stands at a target's pose
// is drawn on the printed card in the picture. Until the first picture the RawImage shows
// its own colour; from then on the picture untinted.
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Camera;

class CameraBackground : public Component {
 public:
  Camera* arCamera = nullptr;
  int screenWidth = 720;  // the logical screen the picture is fitted into
  int screenHeight = 1280;
  bool fill = false;      // true: cover the whole screen (cropping), false: fit inside it

  void LateUpdate() override;

  // The rectangle the picture is shown in (screen pixels from the bottom-left).
  float shownX = 0, shownY = 0, shownWidth = 0, shownHeight = 0;
};

}  // namespace rt
