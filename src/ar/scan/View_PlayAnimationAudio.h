#pragma once
// Plays one named sound whenever one of its animator's announcing states starts.
#include <string>
#include <vector>

#include "platform/runtime/Component.h"

namespace rt {
class Animator;
struct AnimatorStateInfo;
}  // namespace rt
class AnimationAudioBehavior;

class View_PlayAnimationAudio : public rt::Component {
 public:
  std::string _audioName = "SFX_Scan_Success";
  rt::Animator* _animator = nullptr;
  std::vector<AnimationAudioBehavior*> _animationAudioBehaviors;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAnimationStart(const rt::AnimatorStateInfo& state);
};
