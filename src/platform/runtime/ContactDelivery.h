#pragma once
// What the 2D and 3D physics services share to hand a step's contacts to components: the
// registry that turns a shape's user-data key back into its collider, and delivery to the
// enabled components of an object.
#include <cstdint>
#include <unordered_map>

#include "platform/runtime/GameObject.h"

namespace rt {

// Calls `fn` on each enabled component of an active object; stops if the object is switched
// off by one of them.
template <class F>
void DeliverToComponents(GameObject& o, F&& fn) {
  if (!o.activeInHierarchy()) return;
  const auto& comps = o.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    fn(*c);
    if (!o.activeInHierarchy()) return;
  }
}

// Colliders by key (their shapes' user data); keys are never reused.
template <class Collider>
class ColliderKeys {
 public:
  std::uint64_t Register(Collider& collider) {
    std::uint64_t key = next_++;
    colliders_[key] = &collider;
    return key;
  }
  void Unregister(std::uint64_t key) { colliders_.erase(key); }
  Collider* Of(std::uint64_t key) const {
    auto it = colliders_.find(key);
    return it == colliders_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::uint64_t, Collider*> colliders_;
  std::uint64_t next_ = 1;
};

}  // namespace rt
