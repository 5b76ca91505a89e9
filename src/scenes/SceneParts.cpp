#include "scenes/SceneParts.h"

#include <filesystem>

#include "platform/audio/SoundClip.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "presentation/audio/AudioRecords.h"
#include "scenes/GameSettings.h"

namespace scenes {

const rt::WidgetBox* ReachableWidget(const std::vector<rt::WidgetBox>& widgets, const std::string& name) {
  for (const rt::WidgetBox& w : widgets) {
    if (w.object->name() != name || w.alpha < 0.99f || !w.blocksRaycasts || !w.groupsInteractable) continue;
    if (w.clipped && !w.clip.Contains(w.rect.center())) continue;
    rt::HitResult hit = rt::HitTest(widgets, w.rect.center());
    for (rt::Transform* t = hit.widget ? &hit.widget->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == w.object) return &w;
  }
  return nullptr;
}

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
    data->_AudioList.push_back(std::move(list));
  }
  return data;
}

}  // namespace scenes
