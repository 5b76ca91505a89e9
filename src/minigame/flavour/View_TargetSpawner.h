#pragma once
// Places the character: after each reaction a different normal character, and in bonus mode
// the special character of the last scanned kind in place of an animal (a flavour character
// stays).
#include <cstdint>
#include <vector>

#include "minigame/flavour/ARAnimalData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/rx/Rx.h"

namespace rt {
class GameObject;
class Transform;
}  // namespace rt

class View_TargetSpawner : public rt::Component {
 public:
  rt::Transform* targetParent = nullptr;
  // Both lists are fixed once the scene is built: currentTargetData points into them.
  std::vector<ARAnimalTargetData> targetList;
  std::vector<ARAnimalTargetData> targetSpecialList;
  rt::Ref<rt::GameObject> currentTarget;
  std::int32_t currentTargetIndex = 0;
  const ARAnimalTargetData* currentTargetData = nullptr;
  rx::BoolReactiveProperty isBonusActive{false};

  void ToggleBonusSpawn(bool state) { isBonusActive.SetValue(state); }
  void SpawnNewTarget();
  void EventControllerOnOnTargetRasaChangedEvent(ZUPType type);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SpawnSpecialTarget();
  void SpawnNormalTarget();
  void DestroyCurrent();
  void Place(const ARAnimalTargetData& data);
};
