#pragma once
// The how-to-play pager: one picture per page, forward and back buttons whose pictures show
// whether there is a page that way. Clicks past an end do nothing.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/rx/Rx.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class Window_HowTo : public rt::Component {
 public:
  rt::Ref<rt::Image> howToImageView;
  std::vector<rt::Sprite> howToSprite;  // the pages, in order; at least one
  rx::IntReactiveProperty currentHowToStep{0};
  rt::Ref<rt::Button> nextButton;
  rt::Ref<rt::Button> previousButton;
  rt::Ref<rt::Image> nextButtonImage;
  rt::Ref<rt::Image> previousButtonImage;
  rt::Sprite nextButtonOn, nextButtonOff;
  rt::Sprite previousButtonOn, previousButtonOff;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  void ShowStep(int step);
  void Next();
  void Previous();
  int LastStep() const { return int(howToSprite.size()) - 1; }

  rt::Notification<>::ListenerId nextListener_ = 0, previousListener_ = 0;
  rt::Ref<rt::Button> listenedNext_, listenedPrevious_;
};
