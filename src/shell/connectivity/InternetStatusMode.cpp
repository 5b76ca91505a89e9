/*
 * Hands out one shared mode object per asset name, so all who load the same name see each other's
 * changes.
 */
#include "shell/connectivity/InternetStatusMode.h"

#include <map>
#include <string>

#include "platform/runtime/DataAssets.h"

std::shared_ptr<InternetStatusMode> InternetStatusMode::Load(std::string_view assetName) {
  auto& assets = rt::DataAssets<InternetStatusMode>();
  auto it = assets.find(assetName);
  if (it == assets.end()) it = assets.emplace(std::string(assetName), std::make_shared<InternetStatusMode>()).first;
  return it->second;
}
