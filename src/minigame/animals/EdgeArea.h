#pragma once
// The side and top walls along the screen border (a closed edge loop round the screen).
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Notification.h"
#include "presentation/ScreenEdgeColliderUtility.h"

namespace rt {
class Camera;
class Collider2D;
}  // namespace rt

class EdgeArea : public rt::Component {
 public:
  rt::Camera* gameCamera = nullptr;  // the camera on this object, else the main camera
  float offsetX = 0;                 // pixels kept clear at each side
  rt::Collider2D* col2D = nullptr;
  std::unique_ptr<ScreenEdgeColliderUtility> edgeCollider;

  void Awake() override;
};

// A strip along the bottom of the screen that takes objects of the target tags off the field.
class DeadArea : public rt::Component {
 public:
  rt::Camera* gameCamera = nullptr;
  float areaHeight = 10;  // pixels
  std::vector<std::string> targetTags;
  rt::Notification<> onCollideWithPlayer;  // kept for scene wiring; nothing fires it
  rt::Collider2D* col2D = nullptr;
  std::unique_ptr<ScreenEdgeColliderUtility> edgeCollider;

  void Start() override;
  void OnCollisionEnter2D(const rt::Collision2D& collision) override;
  void OnTriggerEnter2D(rt::Collider2D& other) override;

 protected:
  // What happens to an object of a target tag that touches the strip: back to the pool.
  virtual void TakeOff(rt::GameObject& other);
  bool IsTarget(const rt::GameObject& other) const;
};

// The duck game's strip: objects of the target tags are told to "Despawn" (by name, so an
// object without that operation is left alone).
class DeadArea_Bebek : public DeadArea {
 protected:
  void TakeOff(rt::GameObject& other) override;
};
