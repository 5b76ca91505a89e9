#pragma once
// Moves its object along its own vertical axis at a steady speed.
#include "platform/runtime/Component.h"

enum class YDirection { Up = 1, Down = -1 };

class VerticalMoveMotor : public rt::Component {
 public:
  rt::Transform* thisTransform = nullptr;
  YDirection _direction = YDirection::Down;
  bool isMove = true;
  float moveSpeed = 1;  // world units per second
  float currentDirection = 1;

  void StartMove() { isMove = true; }
  void StopMove() { isMove = false; }

  void Awake() override;
  void Update() override;
};
