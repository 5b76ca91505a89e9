#pragma once
// Attached to a state of an animated character: announces when the state starts and ends.
#include "minigame/EventController.h"
#include "platform/animation/Animator.h"
#include "shared/SharedTypes.h"

class AnimationBehavior : public rt::StateMachineBehaviour {
 public:
  using AnimationFinish = EventField<AnimalAnimationState>;

  AnimalAnimationState State = AnimalAnimationState::IDLE;
  AnimationFinish OnAnimationStartEvent;
  AnimationFinish OnAnimationFinishEvent;

  void OnStateEnter(rt::Animator& animator, const rt::AnimatorStateInfo& state) override;
  void OnStateExit(rt::Animator& animator, const rt::AnimatorStateInfo& state) override;
};
