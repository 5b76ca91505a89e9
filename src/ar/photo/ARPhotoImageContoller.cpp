/*
 * Turns the last tracked id into the booth's decoration. The id loses its "_1" and "_2" parts and
 * is compared with the name of each option's kind; a match replaces the frame animation, puts a
 * sticker copy under the anchor and passes on the sound name. Awake has to run before Start,
 * because the clip replacement needs the controller fetched there.
 */
#include "ar/photo/ARPhotoImageContoller.h"

#include "ar/photo/AROptionsSO.h"
#include "ar/scan/DataManager.h"
#include "ar/scan/View_PlayAnimationAudio.h"
#include "platform/animation/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Pool.h"

namespace {
// After an erase the search resumes at the same position, so "X_1_1" becomes "X". A `part` must
// not be empty, or the loop would never end.
void EraseAll(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}
}  // namespace

void ARPhotoImageContoller::Awake() {
  if (!_frameAnimator) return;
  // A fresh override table over the animator's own controller.
  _animatorOverrideController = _frameAnimator->controller();
  _frameAnimator->ClearClipOverrides();
}

void ARPhotoImageContoller::Start() { SetBackgroundImage(DataManager::lastTrackedId); }

void ARPhotoImageContoller::SetBackgroundImage(std::string trackableId) {
  EraseAll(trackableId, "_1");
  EraseAll(trackableId, "_2");
  if (!_ArPhotoListSo) return;
  // The loop does not stop at a match: if two options share a kind, both stickers are instantiated
  // and the later one's clip and sound name win.
  for (const AROptionsSO& option : _ArPhotoListSo->_arOptionsSo) {
    if (ToString(option.TipeZup()) != trackableId) continue;
    if (_frameAnimator && _animatorOverrideController && !_animatorOverrideController->states.empty())
      _frameAnimator->SetClipOverride(_animatorOverrideController->states.front().clip.name, option.Frame());
    rt::Log::Debug("SO id : " + std::string(ToString(option.TipeZup())));
    if (const rt::Prefab* sticker = option.AR3DSticker(); sticker && _anchor3D) {
      rt::GameObject& copy = sticker->Instantiate(gameObject().scene(), _anchor3D);
      copy.transform().SetLocalPosition({0, 0, 0});
      copy.transform().SetLocalRotation(rt::Quat::Identity());
      copy.SetActive(true);
      _3dSticker = &copy;
    }
    if (_viewPlayAnimationAudio) {
      _viewPlayAnimationAudio->_audioName = option.PopUpAudio();
      rt::Log::Debug("Audio name : " + option.PopUpAudio());
    }
  }
}
