#pragma once
// What the face-tracker overlays (AR3DStickerController, Object2D, ARSpriteManager) share:
// each sits on the quad that shows the camera picture, brings its own copy of the picture
// layout and starts the face tracker itself, filling the tracker's single preview slot with
// its own layout (of several, the one that fills it last receives the picture).
#include <array>
#include <memory>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace rt {
class Camera;
struct Texture;
}  // namespace rt

class FaceTrackedPicture : public rt::Component {
 public:
  std::array<float, 60> _trackPoints{};
  std::array<float, 1> _fovx{}, _fovy{};
  float _focal_length = 5120.0f;
  // Row by row; elements 0, 2, 4 and 5 are replaced at picture layout.
  std::array<float, 9> intrinsic_camera_matrix{5120, 0, 320, 0, 5120, 240, 0, 0, 1};
  bool initDone = false;
  rt::Camera* ARCamera = nullptr;

  // The preview-started callback: the picture layout of this component.
  virtual void initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) = 0;

 protected:
  // Fills the preview slot with this component's layout and initialises the face tracker;
  // logs the outcome and answers whether it succeeded.
  bool StartFaceTracker();
  // Shows the picture, sets the intrinsic matrix for a w x h picture, calibrates the face
  // tracker with it (filling the fields of view) and lays out the quad and its parent.
  void LayOutPicture(const std::shared_ptr<const rt::Texture>& preview, int rotate);
  // After `seconds`, starts the face tracker unless `initialized` says this component did.
  rt::Routine StartTrackerAfter(float seconds, bool* initialized);
};
