#pragma once
// The energy bar and its time text. The bar fills in fifths of a fixed 5 units, whatever the
// maximum; more than 5 shows as full.
#include <memory>
#include <string>

#include "economy/energy/EnergySO.h"
#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

class View_Energy : public rt::Component {
 public:
  static constexpr float kBarUnits = 5.0f;

  std::shared_ptr<EnergySO> _energySo;
  rt::Ref<rt::Image> EnergyBar;  // drawn with a fill amount
  rt::Ref<rt::Text> RemainingTimeText;

  // Follows the record until this view is destroyed.
  void Initialize(std::shared_ptr<EnergySO> energySo);
  void SetEnergy(float currentEnergy);
  void SetRemainingTime(const std::string& remainingTime);
  void SetMaxLives(int maxLives) {}

  void Start() override { Initialize(_energySo); }
};
