#pragma once
// A plain home scene under the name "02-AR-Scan", with a button back to the menu, until the
// scan screen is built.
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kHomeScene = "02-AR-Scan";

void BuildHomeStandIn(rt::Scene& scene);

}  // namespace scenes
