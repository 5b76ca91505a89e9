#pragma once
// 2D objects pinned to one face landmark (`trackId`, 0..29): `_anchor2d` takes that
// landmark's place in picture pixels every frame the tracker finds a face, and keeps its
// last place when none is found. Object2D starts the face tracker a second after its first
// frame (and after each finished loading screen) and shuts it down when destroyed;
// ARSpriteManager starts it at creation and places its sprite under the pin.
#include <cstdint>

#include "ar/photo/FaceTrackedPicture.h"

namespace rt {
class GameObject;
class SpriteRenderer;
}  // namespace rt

class FacePin : public FaceTrackedPicture {
 public:
  rt::GameObject* _anchor2d = nullptr;
  std::int32_t trackId = 0;
  rt::SpriteRenderer* spriteRenderer = nullptr;
  // Shared by every pin: true at start, and set true again when a pin is destroyed.
  static inline bool frontal = true;

 protected:
  // Moves the pin to its landmark when the tracker has at least trackId points.
  void PinToLandmark();
};

class Object2D : public FacePin {
 public:
  rt::Camera* bgCamera = nullptr;  // the orthographic camera that shows the camera picture
  bool isInitialized = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) override;
  void OnLoadingComplete();
};

class ARSpriteManager : public FacePin {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) override;
};
