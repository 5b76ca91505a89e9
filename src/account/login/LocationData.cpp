/*
 * Keeps one shared name list per asset name, creating an empty one on the first Load and handing
 * back that same object on later calls.
 */
#include "account/login/LocationData.h"

#include "platform/runtime/DataAssets.h"

std::shared_ptr<LocationData> LocationData::Load(std::string_view assetName) {
  auto& assets = rt::DataAssets<LocationData>();
  auto it = assets.find(assetName);
  if (it == assets.end()) it = assets.emplace(std::string(assetName), std::make_shared<LocationData>()).first;
  return it->second;
}

void LocationData::SetUpData(const std::vector<ZUPLocationData>& locations) {
  CityLocation.Clear();
  for (const auto& l : locations) CityLocation.Add(l.name);
}
