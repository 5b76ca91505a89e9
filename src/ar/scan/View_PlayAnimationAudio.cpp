/*
 * Ties one sound to the animator's audio behaviours. OnEnable collects them and subscribes, each
 * announced start plays _audioName, and OnDisable stops that sound and unsubscribes from the same
 * list.
 */
#include "ar/scan/View_PlayAnimationAudio.h"

#include "platform/animation/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "presentation/audio/AnimationAudioBehavior.h"
#include "presentation/audio/AudioManager.h"

void View_PlayAnimationAudio::Awake() {
  if (!_animator) _animator = gameObject().GetComponentInChildren<rt::Animator>(true);
}

void View_PlayAnimationAudio::OnEnable() {
  if (!_animator) return;
  _animationAudioBehaviors = _animator->GetBehaviours<AnimationAudioBehavior>();
  for (auto* b : _animationAudioBehaviors)
    b->OnAnimationStartEvent.Subscribe(this, &View_PlayAnimationAudio::OnAnimationStart);
}

void View_PlayAnimationAudio::OnDisable() {
  AudioManager::StopSFX(_audioName);
  for (auto* b : _animationAudioBehaviors)
    b->OnAnimationStartEvent.Unsubscribe(this, &View_PlayAnimationAudio::OnAnimationStart);
}

// The state is ignored, so every announced start plays the same sound. The name is read at each
// start, so a changed _audioName applies from the next one.
void View_PlayAnimationAudio::OnAnimationStart(const rt::AnimatorStateInfo&) {
  rt::Log::Debug("PLAY!!");
  AudioManager::PlaySFX(_audioName);
}
