#pragma once
// The booth's decorations, designer data: one AROptionsSO per scanned kind (its animated
// frame, its 3D sticker template and the sound played when it pops up), and the list of
// them that ARPhotoImageContoller searches in order.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "shared/SharedTypes.h"

namespace rt {
class Prefab;
}

class AROptionsSO {
 public:
  ZUPType tipeZup = ZUPType::ANIMAL_BEBEK;
  rt::AnimationClip _frame;
  const rt::Prefab* _3DSticker = nullptr;  // none: this kind has no 3D sticker
  std::string _popUpAudioClip;

  ZUPType TipeZup() const { return tipeZup; }
  const rt::AnimationClip& Frame() const { return _frame; }
  const rt::Prefab* AR3DSticker() const { return _3DSticker; }
  const std::string& PopUpAudio() const { return _popUpAudioClip; }
};

class ARPhotoListSO {
 public:
  std::vector<AROptionsSO> _arOptionsSo;
};
