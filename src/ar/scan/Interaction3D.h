#pragma once
// A scanned model that reacts to taps: a tap whose ray from the AR camera hits any collider
// sets its animator's "interaction" trigger, and its tagged animation states raise the
// appear ("POPUP") and touch ("INTERACTION") notifications.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

namespace rt {
class Animator;
class BoxCollider3D;
class Camera;
struct AnimatorStateInfo;
}  // namespace rt
class AnimationAudioBehavior;

class Interaction3D : public rt::Component {
 public:
  rt::BoxCollider3D* boxCollider = nullptr;
  rt::Animator* _animator = nullptr;
  rt::Camera* arCamera = nullptr;
  rt::Notification<> onAppearEvent;
  rt::Notification<> onTouchEvent;
  std::vector<AnimationAudioBehavior*> _animatorAudioBehaviour;

  void Interaction();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnAnimationStart(const rt::AnimatorStateInfo& state);
};
