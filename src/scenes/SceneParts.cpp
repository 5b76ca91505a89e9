/*
 * Builds pieces that scenes share: plain widgets, the list of loaded sounds, and the AR camera
 * with the live picture behind it. The object builders return references to what they made in the
 * scene, so callers can adjust it further. The camera comes before its picture, which takes its
 * size from it. Sounds need the asset folder in the settings to be filled first.
 */
#include "scenes/SceneParts.h"

#include <filesystem>

#include "platform/audio/SoundClip.h"
#include "platform/camera/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Scene.h"
#include "platform/tracking/CameraBackground.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "presentation/audio/AudioRecords.h"
#include "scenes/GameSettings.h"

namespace scenes {

rt::GameObject& Widget(rt::Scene& scene, const std::string& name, rt::Transform* parent, rt::Vec2 at, rt::Vec2 size) {
  auto& o = scene.CreateObject(name, parent);
  auto& rect = o.AddComponent<rt::RectTransform>();
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  return o;
}

// An empty assetDir or a non-object gives an empty list, never null. An id of "hit" loads
// sound/hit.wav under assetDir.
std::shared_ptr<AudioListData> SoundItems(const nlohmann::json& sounds) {
  auto data = std::make_shared<AudioListData>();
  const std::string& dir = Settings().assetDir;
  if (dir.empty() || !sounds.is_object()) return data;
  for (auto& [category, items] : sounds.items()) {
    AudioList list;
    if (category == "MUSIC") list.AudioCategory = Orvik::Audio::AudioCategory::MUSIC;
    else if (category == "SFX") list.AudioCategory = Orvik::Audio::AudioCategory::SFX;
    else if (category == "ARSCAN") list.AudioCategory = Orvik::Audio::AudioCategory::ARSCAN;
    else continue;
    for (auto& item : items) {
      std::string id = item.value("id", std::string());
      auto clip = rt::SoundClip::Load((std::filesystem::path(dir) / "sound" / (id + ".wav")).string());
      if (!clip) continue;  // logged by the loader
      list.AudioListToAdd.push_back({clip, id, item.value("loop", false)});
    }
    // A known category is added even if none of its clips load; an unknown one was skipped above.
    data->_AudioList.push_back(std::move(list));
  }
  return data;
}

rt::Camera& AddArCamera(rt::Scene& scene, const nlohmann::json& cameraData, float nearDefault, float farDefault) {
  auto& camObject = scene.CreateObject("AR Camera");
  camObject.SetTag("MainCamera");
  auto& camera = camObject.AddComponent<rt::Camera>();
  camera.orthographic = false;
  // The camera's own angle is the default here, unlike the clip planes, whose defaults the caller
  // chooses.
  camera.fieldOfView = cameraData.value("fieldOfView", camera.fieldOfView);
  camera.nearClipPlane = cameraData.value("near", nearDefault);
  camera.farClipPlane = cameraData.value("far", farDefault);
  camera.pixelWidth = cameraData.value("pixelWidth", 720);
  camera.pixelHeight = cameraData.value("pixelHeight", 1280);
  return camera;
}

rt::CameraBackground& AddCameraPicture(rt::Scene& scene, const rt::Camera& camera, bool fill) {
  auto& back = scene.CreateObject("Camera Canvas");
  back.AddComponent<rt::Canvas>().sortingOrder = -10;
  auto& picture = scene.CreateObject("Camera Picture", &back.transform());
  picture.AddComponent<rt::RectTransform>().sizeDelta = {float(camera.pixelWidth), float(camera.pixelHeight)};
  // The picture covers the screen, so as a raycast target it could take presses meant for other
  // widgets.
  picture.AddComponent<rt::RawImage>().raycastTarget = false;
  auto& background = picture.AddComponent<rt::CameraBackground>();
  // The size is copied once, so a later change to the camera's pixel size doesn't reach the
  // picture.
  background.screenWidth = camera.pixelWidth;
  background.screenHeight = camera.pixelHeight;
  background.fill = fill;
  return background;
}

}  // namespace scenes
