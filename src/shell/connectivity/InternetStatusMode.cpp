#include "shell/connectivity/InternetStatusMode.h"

#include <map>
#include <string>

#include "platform/runtime/Engine.h"

namespace {

std::map<std::string, std::shared_ptr<InternetStatusMode>, std::less<>>& Assets() {
  static std::map<std::string, std::shared_ptr<InternetStatusMode>, std::less<>> assets;
  static const bool resetWithRuntime = [] {
    // A new runtime is a new launch: the choice is not kept.
    rt::Engine::AddResetHook([] { Assets().clear(); });
    return true;
  }();
  (void)resetWithRuntime;
  return assets;
}

}  // namespace

std::shared_ptr<InternetStatusMode> InternetStatusMode::Load(std::string_view assetName) {
  auto& assets = Assets();
  auto it = assets.find(assetName);
  if (it == assets.end()) it = assets.emplace(std::string(assetName), std::make_shared<InternetStatusMode>()).first;
  return it->second;
}
