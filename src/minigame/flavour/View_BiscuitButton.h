#pragma once
// One biscuit button: a click throws a biscuit of its kind from under the button, 100 units
// in front of the main camera.
#include "minigame/View_Button.h"
#include "minigame/flavour/ARAnimalData.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Pool.h"
#include "platform/ui/Graphic.h"
#include "shared/SharedTypes.h"

class View_BiscuitButton : public View_Button {
 public:
  static constexpr float kThrowDepth = 100;  // world units in front of the camera

  rt::Image* buttonImage = nullptr;
  const rt::Prefab* _objectToInstantiate = nullptr;  // a View_BiscuitObject
  rt::Quat _objectRotation = rt::Quat::Identity();

  void SetButtonData(const ARAnimalBiscuitData& biscuitData);
  void onButtonClicked() override;

  ZUPType kind() const { return kind_; }
  // Where a throw starts: the button's on-screen centre at kThrowDepth in front of the main
  // camera (false when there is no camera or the button is not on screen).
  bool ThrowPoint(rt::Vec3& out) const;
  // The button's centre in screen pixels from the bottom-left (false when not on screen).
  bool ScreenPosition(rt::Vec2& out) const;

 private:
  ZUPType kind_ = ZUPType::BISKUIT;
};
