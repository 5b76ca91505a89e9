#pragma once
// Makes online-only things unavailable offline: the button on this object (if any) is
// interactable and drawn only while online, and the extra objects are active only then.
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Selectable.h"
#include "shell/connectivity/InternetStatusMode.h"

class View_InternetModeFlag : public rt::Component {
 public:
  std::shared_ptr<InternetStatusMode> _internetStatusData;
  std::vector<rt::Ref<rt::GameObject>> additionalObjectToHide;

  rt::Button* button() const { return thisButton.get(); }

  void Awake() override;
  void Start() override;

 private:
  void Apply(bool online);
  rt::Ref<rt::Button> thisButton;  // the button on this object, taken at creation; may be absent
};
