/*
 * Shifts an object every frame along its rotated up axis, scaled by frame time.
 */
#include "minigame/animals/VerticalMoveMotor.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void VerticalMoveMotor::Awake() {
  thisTransform = &transform();
  // The enum's values, 1 and -1, serve as the sign of the movement.
  currentDirection = float(static_cast<int>(_direction));
}

void VerticalMoveMotor::Update() {
  if (!isMove) return;
  const rt::Vec3 up = thisTransform->rotation().Rotate({0, 1, 0});
  thisTransform->Translate(up * (currentDirection * moveSpeed * rt::Time::deltaTime()));
}
