#pragma once
// The province names the game server supplies, in server order; one shared asset for the
// program run, empty at start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rx/Rx.h"
#include "server/protocol/ZUPResponseLocation.h"

class LocationData {
 public:
  static constexpr std::string_view kAssetName = "LocationData";
  static std::shared_ptr<LocationData> Load(std::string_view assetName = kAssetName);

  rx::ReactiveCollection<std::string> CityLocation;

  // Clears the names, then appends each location's name in order.
  void SetUpData(const std::vector<ZUPLocationData>& locations);
};
