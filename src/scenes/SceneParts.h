#pragma once
// Scene glue shared by the builders: the owner of a scene's object templates, and the scene's
// sound items read from its designer data.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"

struct AudioListData;
namespace rt {
struct WidgetBox;
}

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

// The sound items of `sounds` ({"SFX": [{"id": ..., "loop": ...}], "MUSIC": [...], "ARSCAN":
// [...]}), read from the generated sound folder; items whose file cannot be read are left out
// (logged by the loader).
std::shared_ptr<AudioListData> SoundItems(const nlohmann::json& sounds);

// The named widget as a person sees it, for bots that press what a player could: fully
// shown, not scrolled out of its list, and the topmost thing at its centre. Null otherwise.
const rt::WidgetBox* ReachableWidget(const std::vector<rt::WidgetBox>& widgets, const std::string& name);

}  // namespace scenes
