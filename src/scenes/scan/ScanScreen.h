#pragma once
// The scan scene's screen over the camera picture: the crosshair, the tracked-target panel
// with Play, photo and Collect, the energy bar and the profile, the album's three pages, the
// two recipe pages with their formula panel, and the pop-ups, wired to the scan screen's
// managers. Texts and layout values come from assets/ar/scan.json ("screen", "texts").
#include <nlohmann/json.hpp>

#include "platform/runtime/Scene.h"

namespace scenes {

void BuildScanScreen(rt::Scene& scene, rt::Transform& canvas, const nlohmann::json& data);

}  // namespace scenes
