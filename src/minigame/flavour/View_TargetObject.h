#pragma once
// The character that waits for a biscuit: once its IDLE state has begun it takes one biscuit,
// eats it ("EAT") when it is of its own kind or a bonus runs, else is hit ("HIT"); when the
// reaction ends it announces that it wants replacing.
#include <vector>

#include "minigame/AnimationBehavior.h"
#include "platform/runtime/Component.h"
#include "shared/SharedTypes.h"

class MinigameRasaController;
namespace rt {
class Animator;
}

class View_TargetObject : public rt::Component {
 public:
  static constexpr const char* kEatState = "EAT";
  static constexpr const char* kHitState = "HIT";

  ZUPType tipeZup = ZUPType::BISKUIT;  // the kind of biscuit this character wants
  rt::Animator* _targetAnimator = nullptr;
  std::vector<AnimationBehavior*> _animatorAnimationBehavior;
  ZUPType collidedObjectType = ZUPType::BISKUIT;
  bool isIdle = true;
  // The bonus as last announced on the event bus, shared by every character.
  static inline bool isBonusActive = false;
  MinigameRasaController* _miniGameRasaController = nullptr;

  ZUPType TipeZup() const { return tipeZup; }

  void EventControllerOnOnBonusActiveEvent(bool value) { isBonusActive = value; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCollisionEnter3D(const rt::Collision3D& other) override;

 private:
  void OnStateStarted(AnimalAnimationState state);
  void OnStateFinished(AnimalAnimationState state);
  bool subscribedToBonus_ = false;
};
