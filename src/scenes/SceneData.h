#pragma once
// Designer values of the scenes, read from JSON files under the assets folder.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/Math.h"
#include "platform/ui/Graphic.h"

namespace scenes {

// Where assets/ lives: set by the executable (defaults to the build's copy).
void SetAssetRoot(std::filesystem::path root);
const std::filesystem::path& AssetRoot();

// Reads assets/<relative>; a missing or malformed file is logged and gives an empty
// object, so builders fall back to their defaults.
nlohmann::json LoadSceneData(const std::string& relative);

// data[key] as an object; an empty object when it is missing or no object.
const nlohmann::json& Section(const nlohmann::json& data, const char* key);

// Designer values given as arrays of numbers ([x, y], [x, y, z], [r, g, b] or [r, g, b, a]
// with colours from 0 to 1): a missing key, a short array or an entry that is no number gives
// the fallback.
rt::Vec2 Vec2Of(const nlohmann::json& node, const char* key, rt::Vec2 fallback);
rt::Vec3 Vec3Of(const nlohmann::json& node, const char* key, rt::Vec3 fallback);
rt::Color ColorOf(const nlohmann::json& node, const char* key, rt::Color fallback);

}  // namespace scenes
