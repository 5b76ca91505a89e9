#pragma once
// Scene glue shared by the builders: the owner of a scene's object templates, the scene's
// sound items read from its designer data, and the AR scenes' camera and camera picture.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Pool.h"

struct AudioListData;

namespace rt {
class GameObject;
class Scene;
class Transform;
class Camera;
class CameraBackground;
}  // namespace rt

namespace scenes {

// Keeps the scene's object templates alive as long as the scene.
class PrefabStore : public rt::Component {
 public:
  rt::Prefab& Add(std::string name, rt::Prefab::BuildFn build) {
    prefabs_.push_back(std::make_unique<rt::Prefab>(std::move(name), std::move(build)));
    return *prefabs_.back();
  }

 private:
  std::vector<std::unique_ptr<rt::Prefab>> prefabs_;
};

// A widget: an object under `parent` (none: at the top of the scene) with a RectTransform at
// `at`, `size` canvas pixels large.
rt::GameObject& Widget(rt::Scene& scene, const std::string& name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size);
inline rt::GameObject& Widget(rt::Scene& scene, const std::string& name, rt::Transform& parent, rt::Vec2 at,
                              rt::Vec2 size) {
  return Widget(scene, name, &parent, at, size);
}

// The sound items of `sounds` ({"SFX": [{"id": ..., "loop": ...}], "MUSIC": [...], "ARSCAN":
// [...]}), read from the generated sound folder; items whose file cannot be read are left out
// (logged by the loader).
std::shared_ptr<AudioListData> SoundItems(const nlohmann::json& sounds);

// The AR camera: "AR Camera", tagged "MainCamera", perspective, at the origin looking along
// +z, from the "camera" section (pixelWidth, pixelHeight, near, far; fieldOfView when given).
rt::Camera& AddArCamera(rt::Scene& scene, const nlohmann::json& cameraData, float nearDefault, float farDefault);
// The camera picture behind everything ("Camera Picture" on a Canvas layer of -10), fitted
// into a screen of the camera's size; its RawImage shows what it is given until the first
// picture comes.
rt::CameraBackground& AddCameraPicture(rt::Scene& scene, const rt::Camera& camera, bool fill);

}  // namespace scenes
