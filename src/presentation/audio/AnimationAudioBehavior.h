#pragma once
// Attached to states of an animation state machine: announces each entry of its state, so
// sounds can follow animations.
#include "minigame/EventController.h"
#include "platform/animation/Animator.h"

class AnimationAudioBehavior : public rt::StateMachineBehaviour {
 public:
  // Subscribing and unsubscribing replace the callback list atomically, as on the event bus.
  using AnimationEvent = EventField<const rt::AnimatorStateInfo&>;

  AnimationEvent OnAnimationStartEvent;

  void OnStateEnter(rt::Animator& animator, const rt::AnimatorStateInfo& state) override;
};
