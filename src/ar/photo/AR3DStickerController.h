#pragma once
// A 3D object that follows the head: `_anchor3d` takes the head's position and turn from the
// face tracker's head pose, seen by the perspective `ARCamera`; its first child (`_helmet`)
// is scaled with the head's size. The anchor shows only on frames in which a face is found.
#include <array>

#include "ar/photo/FaceTrackedPicture.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/Math.h"

namespace rt {
class GameObject;
class Transform;
}  // namespace rt

class AR3DStickerController : public FaceTrackedPicture {
 public:
  std::array<float, 1> _scaleX{}, _scaleY{}, _scaleZ{};
  std::array<float, 16> _mtx{};
  rt::Matrix4x4 transformationM = rt::Matrix4x4::Identity();
  rt::Matrix4x4 adjustMatrix = rt::Matrix4x4::Identity();
  rt::Matrix4x4 ARM = rt::Matrix4x4::Identity();
  rt::GameObject* _anchor3d = nullptr;
  rt::Transform* _helmet = nullptr;
  rt::Vec3 _original_scale{1, 1, 1};
  bool isInitialized = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void initCameraTexture(std::shared_ptr<const rt::Texture> preview, int rotate) override;
  void OnLoadingComplete();

 private:
  rt::Routine AfterFirstFrame();
};
