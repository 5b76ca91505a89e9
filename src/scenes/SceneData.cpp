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

const nlohmann::json& Section(const nlohmann::json& data, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  return data.is_object() && data.contains(key) && data[key].is_object() ? data[key] : empty;
}

namespace {
// The first `count` entries of node[key] as floats; false when they are not all there.
bool Numbers(const nlohmann::json& node, const char* key, std::size_t count, float* out) {
  if (!node.is_object() || !node.contains(key) || !node[key].is_array() || node[key].size() < count) return false;
  const auto& a = node[key];
  for (std::size_t i = 0; i < count; ++i) {
    if (!a[i].is_number()) return false;
    out[i] = a[i].get<float>();
  }
  return true;
}
}  // namespace

rt::Vec2 Vec2Of(const nlohmann::json& node, const char* key, rt::Vec2 fallback) {
  float v[2];
  return Numbers(node, key, 2, v) ? rt::Vec2{v[0], v[1]} : fallback;
}

rt::Vec3 Vec3Of(const nlohmann::json& node, const char* key, rt::Vec3 fallback) {
  float v[3];
  return Numbers(node, key, 3, v) ? rt::Vec3{v[0], v[1], v[2]} : fallback;
}

rt::Color ColorOf(const nlohmann::json& node, const char* key, rt::Color fallback) {
  float v[4] = {0, 0, 0, 1};
  if (!Numbers(node, key, 3, v)) return fallback;
  Numbers(node, key, 4, v);  // the opacity, when given
  return {v[0], v[1], v[2], v[3]};
}

}  // namespace scenes
