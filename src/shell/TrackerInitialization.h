#pragma once
// Starts the image-target tracker when the scan scene starts: after the end of this frame
// its runtime comes up, after the end of the next one its camera is switched on.
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

class TrackerInitialization : public rt::Component {
 public:
  void Start() override;

 private:
  rt::Routine StartTracker();
};
