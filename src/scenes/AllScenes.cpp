#include "scenes/AllScenes.h"

#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/scan/ScanScene.h"
#include "scenes/shell/ShellScenes.h"

namespace scenes {

void RegisterAllScenes(rt::SceneManager& scenes) {
  // Real scenes first; the shell fills the remaining names with stand-ins.
  RegisterKuraKuraScene(scenes);
  RegisterScanScene(scenes);
  RegisterShellScenes(scenes);
}

}  // namespace scenes
