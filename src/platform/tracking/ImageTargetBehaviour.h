#pragma once
// The scene object of one image target: it follows its card's pose while the card is found,
// hides the meshes under it when the card is lost (whoever shows something on the card again
// enables its renderers), and lets components register for the target's status changes.
#include <functional>
#include <string>
#include <vector>

#include "platform/imagetarget/ImageTargetTypes.h"
#include "platform/runtime/Component.h"

namespace rt {

class ImageTargetBehaviour : public Component {
 public:
  std::string targetName;  // the name in the target database

  using StatusHandler = std::function<void(TargetStatus previous, TargetStatus current)>;
  // Calls `handler` on every status change of the target (main thread, at the start of a
  // frame). False when there is no tracker or it knows no target of that name.
  bool RegisterStatusHandler(StatusHandler handler);
  TargetStatus status() const { return status_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class ImageTargetService;
  TargetStatus status_ = TargetStatus::NoPose;
  bool placed_ = false;  // the object stands on its card (the card was found at the last result)
  std::vector<int> handles_;
};

}  // namespace rt
