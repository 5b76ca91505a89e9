/*
 * Reads designer values from JSON files under one shared asset root. LoadSceneData resolves a
 * relative name against that root, and the readers then pick sections and vectors out of the
 * result. The root has to be set before the first load, since a later change doesn't touch data
 * already read.
 */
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
  // Parsing without exceptions reports bad JSON as a discarded value, which the next check catches
  // along with valid arrays or plain numbers.
  auto data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    rt::Log::Error("Scene data '" + path.string() + "' is not a JSON object; using defaults");
    return nlohmann::json::object();
  }
  return data;
}

// The reference points into data or at the shared empty object, so data must outlive it.
const nlohmann::json& Section(const nlohmann::json& data, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  return data.is_object() && data.contains(key) && data[key].is_object() ? data[key] : empty;
}

// Extra elements are ignored: [1, 2, 3] gives {1, 2}, while [1, "a"] gives the whole fallback.
rt::Vec2 Vec2Of(const nlohmann::json& node, const char* key, rt::Vec2 fallback) {
  if (!node.is_object() || !node.contains(key) || !node[key].is_array() || node[key].size() < 2) return fallback;
  const auto& a = node[key];
  if (!a[0].is_number() || !a[1].is_number()) return fallback;
  return {a[0].get<float>(), a[1].get<float>()};
}

rt::Vec3 Vec3Of(const nlohmann::json& node, const char* key, rt::Vec3 fallback) {
  if (!node.is_object() || !node.contains(key) || !node[key].is_array() || node[key].size() < 3) return fallback;
  const auto& a = node[key];
  if (!a[0].is_number() || !a[1].is_number() || !a[2].is_number()) return fallback;
  return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

}  // namespace scenes
