#include "scenes/SceneData.h"

#include <fstream>

#include "platform/runtime/Log.h"

namespace scenes {
namespace {
std::filesystem::path& Root() {
  static std::filesystem::path root = GLINTMASK_DEFAULT_ASSET_ROOT;
  return root;
}
}  // namespace

void SetAssetRoot(std::filesystem::path root) { Root() = std::move(root); }
const std::filesystem::path& AssetRoot() { return Root(); }

nlohmann::json LoadSceneData(const std::string& relative) {
  auto path = Root() / relative;
  std::ifstream in(path);
  if (!in) {
    rt::Log::Warning("Scene data '" + path.string() + "' not found; using defaults");
    return nlohmann::json::object();
  }
  auto data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    rt::Log::Error("Scene data '" + path.string() + "' is not a JSON object; using defaults");
    return nlohmann::json::object();
  }
  return data;
}

}  // namespace scenes
