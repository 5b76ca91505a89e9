#pragma once
// Implemented by obstacles that can turn into something else (the obstacle-removal power-up).
namespace rt {
class Prefab;
}

class IChangeObstacle {
 public:
  virtual ~IChangeObstacle() = default;
  // Replaces this obstacle by a copy of `swapObject`.
  virtual void ChangeObject(const rt::Prefab* swapObject) = 0;
};
