#pragma once
// Implemented by a game's player object: it reports running into an obstacle.
#include <functional>

class IObstacleListener {
 public:
  virtual ~IObstacleListener() = default;
  virtual void AddObstacleListener(std::function<void()> callback) = 0;
  // Removes every callback attached through AddObstacleListener.
  virtual void RemoveObstacleListener() = 0;
};
