#pragma once
// The scan scene "02-AR-Scan", built from assets/ar/scan.json: the camera picture, one scan
// manager per image target carrying its character from the pool, the sounds, and the scan
// screen over it (ScanScreen.h).
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kScanScene = "02-AR-Scan";

void BuildScanScene(rt::Scene& scene);
void RegisterScanScene(rt::SceneManager& scenes);

}  // namespace scenes
