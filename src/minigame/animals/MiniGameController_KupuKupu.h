#pragma once
// The butterfly game: the butterfly dodges bees and collects coins that its spawner places in
// groups; a coin gives points and a second, a bee costs a life, the mascot scores big.
#include "minigame/MiniGameAnimalController.h"
#include "platform/runtime/Pool.h"

class KupuKupu;

class MiniGameController_KupuKupu : public MiniGameAnimalController {
 public:
  // Scene values.
  const rt::Prefab* kupuKupuTemplate = nullptr;  // a KupuKupu
  rt::Transform* playerStartPos = nullptr;
  rt::Transform* followTransform = nullptr;  // the butterfly's guide; none: the input axis
  rt::Transform* gameTransform = nullptr;    // parent of the butterfly

  KupuKupu* currentKupuKupu() const { return _currentKupuKupu.get(); }

  void SpawnKupuKupu();
  void OnKupuKupuHitPemo();
  void onKupuKupuHitCoin();
  void onKupuKupuHitEnemy();

  void Awake() override;
  void Init() override;
  void StartPlay() override;

 private:
  rt::Routine SpawnKupuKupuAfterIntro();
  rt::Ref<KupuKupu> _currentKupuKupu;
};
