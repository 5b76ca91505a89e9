#pragma once
// One per image target: on a find it derives the target's tracked id, announces it, plays
// the success sound, shows a copy of the target's model standing on it and records the id;
// on a loss it gives the copy back and announces the loss.
#include <string>
#include <string_view>

#include "platform/imagetarget/ImageTargetTypes.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace rt {
class GameObject;
class ImageTargetBehaviour;
class Prefab;
}  // namespace rt

// The tracked id of a target name: a name with two or more "_" is cut before its last one,
// and the cut text becomes "BLACK" when it holds "black" in any case; otherwise the whole
// name, unchanged.
std::string DeriveTrackedId(std::string_view targetName);

class ARScanManager : public rt::Component {
 public:
  rt::ImageTargetBehaviour* mTrackableBehaviour = nullptr;
  rt::Ref<rt::GameObject> model;
  std::string trackedId;
  const rt::Prefab* modelTemplate = nullptr;

  void OnTrackableStateChanged(rt::TargetStatus previousStatus, rt::TargetStatus newStatus);
  void OnTrackingFound();
  void OnTrackingLost();

  void Awake() override;
};
