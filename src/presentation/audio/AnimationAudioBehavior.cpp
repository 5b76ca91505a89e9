/*
 * Passes the entered state's info on to the event's subscribers, without the animator.
 */
#include "presentation/audio/AnimationAudioBehavior.h"

void AnimationAudioBehavior::OnStateEnter(rt::Animator&, const rt::AnimatorStateInfo& state) {
  OnAnimationStartEvent.Send(state);
}
