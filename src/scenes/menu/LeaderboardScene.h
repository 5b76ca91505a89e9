#pragma once
// The leaderboard scene "01-Menu_Leaderboard", laid over the scene that opens it: monthly,
// all-time and event lists in scroll views, the own-rank row, tabs and the exit button.
#include "platform/runtime/Scene.h"

namespace scenes {

inline constexpr const char* kLeaderboardScene = "01-Menu_Leaderboard";

void BuildLeaderboardScene(rt::Scene& scene);

}  // namespace scenes
