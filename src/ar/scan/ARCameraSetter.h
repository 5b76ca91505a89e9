#pragma once
// Mirrors its camera's picture left to right: the projection becomes P × scale(-1, 1, 1).
#include "platform/runtime/Component.h"

namespace rt {
class Camera;
}

class ARCameraSetter : public rt::Component {
 public:
  rt::Camera* _camera = nullptr;
  void Awake() override;
};
