#pragma once
// The player's choice of online or offline play: one shared asset per name, in memory only
// (each launch starts with the value stored with the asset, Offline when none is).
#include <memory>
#include <string_view>

#include "platform/rx/Rx.h"
#include "shared/SharedTypes.h"

class InternetStatusMode {
 public:
  static constexpr std::string_view kAssetName = "InternetStatusMode";

  explicit InternetStatusMode(::InternetMode stored = ::InternetMode::Offline) : internetMode(stored) {}

  // The shared asset of that name, made with Offline on first use.
  static std::shared_ptr<InternetStatusMode> Load(std::string_view assetName = kAssetName);

  const rx::ReactiveProperty<::InternetMode>& InternetMode() const { return internetMode; }
  // Subscribers hear of it when it differs from the current mode.
  void SetInternetMode(::InternetMode mode) { internetMode.SetValue(mode); }

 private:
  rx::ReactiveProperty<::InternetMode> internetMode;
};
