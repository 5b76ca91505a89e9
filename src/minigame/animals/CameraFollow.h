#pragma once
// Keeps the camera up with the duck: after every frame's updates it climbs to stay
// `offsetPos.y` below its target, and never moves down.
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

class CameraFollow : public rt::Component {
 public:
  rt::Ref<rt::GameObject> target;  // when unset, the active object tagged "Player"
  rt::Vec3 offsetPos;              // only y is used

  void LateUpdate() override;
};
