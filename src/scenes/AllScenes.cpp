#include "scenes/AllScenes.h"

#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/menu/LeaderboardScene.h"
#include "scenes/menu/LoginScene.h"
#include "scenes/menu/SplashScene.h"
#include "scenes/shell/HomeStandIn.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {

void RegisterAllScenes(rt::SceneManager& scenes) {
  // Real scenes first; the shell fills the remaining names with stand-ins.
  RegisterKuraKuraScene(scenes);
  scenes.Register(kSplashScene, BuildSplashScene);
  scenes.Register(kLoginScene, BuildLoginScene);
  scenes.Register(kLeaderboardScene, BuildLeaderboardScene);
  scenes.Register(kHomeScene, BuildHomeStandIn);
  RegisterShellScenes(scenes);
}

}  // namespace scenes
