#pragma once
// The photo booth "03-AR-Photo", built from assets/ar/photo.json: the front camera's picture
// with the face tracker's face mesh (and markers) over the face, the decoration of the thing
// scanned last (an animated frame, a 3D sticker on the head and its pop-up sound), and the
// draw layers the stickers, balloons and the screen's controls are built into.
//
// Draw layers, from the back:
//   the camera picture and the face mesh (the main camera, orthographic, in picture pixels);
//   the 3D sticker (the AR camera, perspective, on its own object layer);
//   "Decoration Canvas" (Canvas layer kDecorationLayer): the animated frame;
//   "Balloon Canvas" (kBalloonLayer): the placed speech balloons;
//   "Controls Canvas" (kControlsLayer): buttons, the sticker strip, tutorial and tips: the
//   layer a photo leaves out.
#include <nlohmann/json.hpp>

#include "platform/runtime/Scene.h"

namespace rt {
class Camera;
class GameObject;
}  // namespace rt
class ARPhotoManager;

namespace scenes {

inline constexpr const char* kPhotoScene = "03-AR-Photo";

inline constexpr int kDecorationLayer = 5;
inline constexpr int kBalloonLayer = 10;
inline constexpr int kControlsLayer = 20;

// What the booth's builder made, for the builders of the stickers and the controls.
struct PhotoSceneParts {
  rt::Scene& scene;
  const nlohmann::json& data;  // assets/ar/photo.json
  rt::Camera& mainCamera;
  rt::GameObject& decorationCanvas;
  rt::GameObject& balloonCanvas;
  rt::GameObject& controlsCanvas;
  ARPhotoManager& photo;
};

void BuildPhotoScene(rt::Scene& scene);
void RegisterPhotoScene(rt::SceneManager& scenes);

// Builds the sticker strip, the balloons and the screen's controls into the booth
// (PhotoControls.cpp); called last by BuildPhotoScene.
void BuildPhotoControls(PhotoSceneParts& parts);

}  // namespace scenes
