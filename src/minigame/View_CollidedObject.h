#pragma once
// Base of the 3D objects that react to a contact (the flavour game's thrown biscuits). The
// 3D physics adapter calls the two contact handlers; both reactions do nothing here.
#include "platform/runtime/Component.h"

namespace rt {
struct Collision;  // a 3D contact, defined by the 3D physics adapter
class Collider;
}  // namespace rt

class View_CollidedObject : public rt::Component {
 public:
  virtual void OnTriggerEnter(rt::Collider& other);
  virtual void OnCollisionEnter(const rt::Collision& other);
  virtual void onObjectCollided(const rt::Collision& other);
  virtual void onObjectCollided();
  virtual void Despawn();

  void Awake() override;
};
