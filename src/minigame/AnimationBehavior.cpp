/*
 * Passes the animator's enter and exit callbacks on as events carrying the configured State.
 */
#include "minigame/AnimationBehavior.h"

void AnimationBehavior::OnStateEnter(rt::Animator&, const rt::AnimatorStateInfo&) { OnAnimationStartEvent.Send(State); }
void AnimationBehavior::OnStateExit(rt::Animator&, const rt::AnimatorStateInfo&) { OnAnimationFinishEvent.Send(State); }
