#pragma once
// The shared energy record that screens observe: units in hand, their maximum and the lives
// counter's time-to-next-unit text. One shared asset per name for the whole program run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rx/Rx.h"

class EnergySO {
 public:
  static constexpr std::string_view kAssetName = "EnergyData";

  EnergySO(std::int32_t maxEnergy = 5, std::int32_t currentEnergy = 5, std::string remainingTime = "full");

  // The shared asset of that name, made with the values above on first use.
  static std::shared_ptr<EnergySO> Load(std::string_view assetName = kAssetName);

  rx::IntReactiveProperty& MaxEnergy() const { return *_maxEnergy; }
  rx::IntReactiveProperty& CurrentEnergy() const { return *_currentEnergy; }
  rx::StringReactiveProperty& RemainingTime() const { return *_remainingTime; }
  // Replacing a holder leaves its earlier subscribers on the holder they subscribed to.
  void SetMaxEnergy(std::shared_ptr<rx::IntReactiveProperty> holder) { _maxEnergy = std::move(holder); }
  void SetCurrentEnergy(std::shared_ptr<rx::IntReactiveProperty> holder) { _currentEnergy = std::move(holder); }
  void SetRemainingTime(std::shared_ptr<rx::StringReactiveProperty> holder) { _remainingTime = std::move(holder); }

 private:
  std::shared_ptr<rx::IntReactiveProperty> _maxEnergy;
  std::shared_ptr<rx::IntReactiveProperty> _currentEnergy;
  std::shared_ptr<rx::StringReactiveProperty> _remainingTime;
};
