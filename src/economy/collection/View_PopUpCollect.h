#pragma once
// The pop-up that announces a successful collect: the item's pop-up picture and its display
// name on an animated panel, hidden by itself 3 seconds after it has come in unless it was
// closed earlier.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "shared/SharedTypes.h"

class Item_Collection;
namespace rt {
class Image;
class Text;
class UIPanel;
}  // namespace rt

class View_PopUpCollect : public rt::Component {
 public:
  static constexpr float kAutoHideDelay = 3.0f;

  // Scene values.
  rt::Image* trackedItemImage = nullptr;
  rt::UIPanel* popUpElement = nullptr;
  rt::Text* popUpText = nullptr;

  // True from the start of the panel's show animation to the end of its hide animation.
  bool isShow = false;

  void OnEnable() override;
  void OnDisable() override;

  void OnCollectSuccess(Item_Collection* item);
  void OnCollectFailed(Item_Collection* item);
  // The hide sequence: checks once a second for `delay` seconds, then hides the panel if it
  // is still up.
  void AutoHide(float delay);
  void onInAnimationStart();
  void onOutAnimationFinish();

  // The name players read for a kind: "KURA KURA" for ANIMAL_KURAKURA, "KEJU" for FLAVOR_KEJU.
  static std::string DisplayName(ZUPType type);

 private:
  rt::Routine HideSequence(float delay);
  rt::Notification<>::ListenerId showFinished_ = 0, showStarted_ = 0, hideFinished_ = 0;
};
