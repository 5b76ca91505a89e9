#pragma once
// The booth's decoration for the thing scanned last: the frame animation, a copy of the
// 3D sticker under the head-following anchor, and the name of the pop-up sound.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace rt {
class Animator;
struct AnimatorController;
class GameObject;
class Transform;
}  // namespace rt
class ARPhotoListSO;
class View_PlayAnimationAudio;

class ARPhotoImageContoller : public rt::Component {
 public:
  View_PlayAnimationAudio* _viewPlayAnimationAudio = nullptr;
  rt::Ref<rt::GameObject> _3dSticker;  // the copy made for the current kind; empty if none
  rt::Transform* _anchor3D = nullptr;
  const ARPhotoListSO* _ArPhotoListSo = nullptr;
  rt::Animator* _frameAnimator = nullptr;
  // The controller whose clips the frame animator's override table replaces.
  const rt::AnimatorController* _animatorOverrideController = nullptr;

  void Awake() override;
  void Start() override;
  // Sets up the decoration of `trackableId`, a tracked id ("_1" and "_2" are dropped).
  void SetBackgroundImage(std::string trackableId);
};
