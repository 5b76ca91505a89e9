#pragma once
// The shared hosting data asset read by the version check and the banners: its paths come
// from assets/server/hosting.json, its base address from the game's settings.
#include "server/protocol/HostingData.h"

namespace scenes {

inline constexpr const char* kHostingData = "server/hosting.json";

// A missing or unreadable asset is logged and leaves the record's defaults.
HostingData LoadHostingData();

}  // namespace scenes
