#pragma once
// Writes the lives counter's notifications into the shared energy record; the scene attaches
// the three handlers to the counter's three notifications.
#include <memory>
#include <string>

#include "economy/energy/EnergySO.h"
#include "platform/lives/LivesCounter.h"
#include "platform/runtime/Component.h"

class EnergyManager : public rt::Component {
 public:
  std::shared_ptr<EnergySO> _energySo;

  // Keeps the record and sets up its persistence (once per program run).
  void Initialize(std::shared_ptr<EnergySO> energy);

  void OnLivesChanged(const rt::LivesStatus& livesStatus);
  void OnTimeToNextLifeChanged(const std::string& remainingTimeString);
  void OnMaxLivesChanged(int newMaxLives);

  void Start() override { Initialize(_energySo); }
};
