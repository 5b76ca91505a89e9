#pragma once
// The sticker tutorial can limit itself to one showing per booth visit.
#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"

class StickerTutorial : public rt::Component {
 public:
  bool onceView = false;
  std::int32_t viewCount = 0;  // counted up by the booth screen each time it opens the tutorial

  void OnEnable() override;
  void OnDisable() override;
  void SetOnceView();
};

// A diagnostics hook on a trash button: names the object when the UI selects it.
class TrashButton : public rt::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void OnSelect(const std::string& selectedName);
  void OnDeselect() {}

 private:
  rt::Notification<>::ListenerId select_ = 0;
};
