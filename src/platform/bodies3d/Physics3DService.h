#pragma once
// The runtime's 3D physics world, as seen by the 3D body and collider components. Like the
// 2D one it steps once per fixed step in the physics phase:
//   1. bodies whose objects were moved by code follow their transforms (teleport);
//   2. the world steps by the fixed delta time;
//   3. objects follow their dynamic bodies;
//   4. the step's contact and sensor events go to the components of both objects:
//      OnCollisionEnter3D, OnTriggerEnter3D, OnTriggerExit3D.
// Ray casts see the colliders where their objects are now, also between steps.
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/physics3d/Physics3D.h"
#include "platform/runtime/ContactDelivery.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"

namespace rt {

class Collider3D;
class Transform;

// A 3D body and the transform it mirrors.
struct Body3DLink {
  Body3DId body;
  Transform* transform = nullptr;
  Vec3 syncedPosition;
  Quat syncedRotation;

  void PushIfMoved(Physics3D& world);
  void PushNow(Physics3D& world);
  // Moves the transform to the body.
  void Pull(Physics3D& world);
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit
};

struct RaycastHit3D {
  Collider3D* collider = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class Physics3DService {
 public:
  // Layer 2 ("Ignore Raycast") is left out of the default ray-cast layers.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);

  static Physics3DService& Get();
  static Physics3DService* Find();

  explicit Physics3DService(const World3DDef& def = {});
  Physics3D& world() { return world_; }
  void SetGravity(Vec3 g) { world_.SetGravity({g.x, g.y, g.z}); }

  void Simulate(float dt);

  // The closest collider along the ray within maxDistance (world units) on the given layers
  // (bits of GameObject::layer); false when none.
  bool Raycast(const Ray& ray, RaycastHit3D& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               std::uint32_t layerMask = kDefaultRaycastLayers);

  std::uint64_t Register(Collider3D& collider);
  void Unregister(std::uint64_t key);
  Collider3D* ColliderOf(std::uint64_t key) const;
  void QueueShape(Collider3D& collider);
  void MakePendingShapes();
  void Track(Body3DLink& link);
  void Untrack(Body3DLink& link);

 private:
  void Dispatch();
  Physics3D world_;
  ColliderKeys<Collider3D> colliders_;
  std::vector<Body3DLink*> links_;
  std::vector<Ref<Collider3D>> pendingShapes_;
};

}  // namespace rt
