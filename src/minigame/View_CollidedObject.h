#pragma once
// Base of the 3D objects that react to a contact (the flavour game's thrown biscuits). The
// 3D physics adapter delivers the two contacts; both reactions do nothing here.
#include "platform/runtime/Component.h"

namespace rt {
struct Collision3D;
class Collider3D;
}  // namespace rt

class View_CollidedObject : public rt::Component {
 public:
  void OnTriggerEnter3D(rt::Collider3D& other) override;
  void OnCollisionEnter3D(const rt::Collision3D& other) override;
  virtual void onObjectCollided(const rt::Collision3D& other);
  virtual void onObjectCollided();
  virtual void Despawn();

  void Awake() override;
};
