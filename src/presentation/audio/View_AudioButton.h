#pragma once
// The sound switch button: one press switches effects and music, each from its own state; its
// picture follows the toggle events of the event bus while it is active.
#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

class View_AudioButton : public rt::Component {
 public:
  rt::Image* _buttonImage = nullptr;
  rt::Sprite _activeImage;
  rt::Sprite _unactiveImage;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void onButtonClicked();
  // Handler of both the effects and the music toggle event.
  void EventControllerOnAudioToggleChangedEvent(bool value);

 private:
  rt::Button* _button = nullptr;
  rt::Notification<>::ListenerId clickListener_ = 0;
};
