#pragma once
// Designer values of the scenes, read from JSON files under the assets folder.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Math.h"

namespace scenes {

// Where assets/ lives: set by the executable (defaults to the build's copy).
void SetAssetRoot(std::filesystem::path root);
const std::filesystem::path& AssetRoot();

// Reads assets/<relative>; a missing or malformed file is logged and gives an empty
// object, so builders fall back to their defaults.
nlohmann::json LoadSceneData(const std::string& relative);

// Designer-value readers: a missing or malformed value gives the fallback (an empty object
// for a section).
const nlohmann::json& Section(const nlohmann::json& data, const char* key);
rt::Vec2 Vec2Of(const nlohmann::json& node, const char* key, rt::Vec2 fallback);

// node[key] as three numbers; the fallback when it is missing or malformed.
rt::Vec3 Vec3Of(const nlohmann::json& node, const char* key, rt::Vec3 fallback);

}  // namespace scenes
