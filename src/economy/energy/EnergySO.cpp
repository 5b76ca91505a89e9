/*
 * Creates energy records and hands out one shared instance per asset name, so a writer and its
 * observers meet on the same values.
 */
#include "economy/energy/EnergySO.h"

#include <map>

#include "platform/runtime/DataAssets.h"

EnergySO::EnergySO(std::int32_t maxEnergy, std::int32_t currentEnergy, std::string remainingTime)
    : _maxEnergy(std::make_shared<rx::IntReactiveProperty>(maxEnergy)),
      _currentEnergy(std::make_shared<rx::IntReactiveProperty>(currentEnergy)),
      _remainingTime(std::make_shared<rx::StringReactiveProperty>(std::move(remainingTime))) {}

std::shared_ptr<EnergySO> EnergySO::Load(std::string_view assetName) {
  // Must stay a reference: a record added to a copy would be lost, and each call would return a
  // new one.
  auto& assets = rt::DataAssets<EnergySO>();
  auto it = assets.find(assetName);
  if (it == assets.end()) it = assets.emplace(std::string(assetName), std::make_shared<EnergySO>()).first;
  return it->second;
}
