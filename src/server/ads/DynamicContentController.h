#pragma once
// The banner window's content: one page and one page dot per picture in the snap
// scroller, the window's opening and closing, and the automatic advance.
#include <functional>
#include <memory>

#include "platform/image/Texture.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Pool.h"
#include "platform/snapscroll/SnapScroller.h"
#include "platform/ui/CanvasGroup.h"

class DynamicContentController : public rt::Component {
 public:
  // Banner page template, carrying an AdsImage; copied for each picture.
  const rt::Prefab* panel = nullptr;
  // Page dot template, carrying an rt::PageDot and a rectangle whose width sets the dots
  // apart; copied for each picture.
  const rt::Prefab* toggle = nullptr;
  // The scroller on the same object, taken when the component is created.
  rt::SnapScroller* sss = nullptr;
  // The banner window; the group on the same object when not set.
  rt::Ref<rt::CanvasGroup> adsWindow;
  float windowFadeSeconds = 0.25f;

  float currentNextSlideDelay = 0.0f;
  bool isAnimating = false;
  float NextSlideDelay = 2.0f;

  // Whether the primary pointer (finger or mouse button) is held down; set by the scene
  // from the input service. Never held when not set.
  std::function<bool()> isPointerHeld;

  void Awake() override;
  void Update() override;

  void Add(int index, std::shared_ptr<const rt::Texture> targetTexture);
  void Show();
  void Hide();

  bool IsWindowOpen() const { return windowOpen_; }

 private:
  bool windowOpen_ = false;
};
