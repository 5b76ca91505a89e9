#pragma once
// The runtime's 2D physics world, as seen by the body and collider components. It steps once
// per fixed step in the physics phase:
//   1. bodies whose objects were moved by code follow their transforms (teleport);
//   2. the world steps by the fixed delta time;
//   3. objects follow their dynamic (and moving kinematic) bodies;
//   4. the step's contact and sensor events are dispatched to the components of both
//      objects: OnCollisionEnter2D, OnTriggerEnter2D, OnTriggerExit2D.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics2d/Physics2D.h"
#include "platform/runtime/ContactDelivery.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"

namespace rt {

class Collider2D;
class Transform;

// A body and the transform it mirrors.
struct BodyLink {
  BodyId body;
  Transform* transform = nullptr;
  Vec3 syncedPosition;   // transform's world position at the last sync
  float syncedAngle = 0;  // transform's z angle (degrees) at the last sync
  Quat syncedRotation;    // transform's world rotation at the last sync (cheap to compare)
  float bodyAngle = 0;    // body angle (degrees, unwrapped) at the last sync

  // Teleports the body to the transform if code moved the transform since the last sync.
  void PushIfMoved(Physics2D& world);
  // Moves the transform to the body (x, y and z angle; z position kept).
  void Pull(Physics2D& world);
  void PushNow(Physics2D& world);
};

class Physics2DService {
 public:
  // The current runtime's world, made (and hooked into the physics phase) on first use.
  static Physics2DService& Get();
  // Null when the current runtime has none yet.
  static Physics2DService* Find();

  explicit Physics2DService(const WorldDef& def = {});
  Physics2D& world() { return world_; }
  void SetGravity(Vec2 gravity) { world_.SetGravity({gravity.x, gravity.y}); }  // units/s²

  // One physics step of dt seconds: sync, step, follow, dispatch.
  void Simulate(float dt);

  // Wall-clock seconds spent stepping the world (with the syncs) and dispatching contacts.
  double stepSeconds() const { return stepSeconds_; }
  double dispatchSeconds() const { return dispatchSeconds_; }
  std::uint64_t stepCount() const { return stepCount_; }

  // Key of a collider (its shapes' user data), and the way back.
  std::uint64_t Register(Collider2D& collider);
  void Unregister(std::uint64_t key);
  Collider2D* ColliderOf(std::uint64_t key) const;

  // Colliders enabled without a shape yet get it at the start of the next step, so settings
  // made right after AddComponent still count.
  void QueueShape(Collider2D& collider);
  void MakePendingShapes();

  // Bodies whose transforms are kept in sync.
  void Track(BodyLink& link);
  void Untrack(BodyLink& link);

 private:
  void Dispatch();
  Physics2D world_;
  ColliderKeys<Collider2D> colliders_;
  std::vector<BodyLink*> links_;
  std::vector<Ref<Collider2D>> pendingShapes_;
  double stepSeconds_ = 0;
  double dispatchSeconds_ = 0;
  std::uint64_t stepCount_ = 0;
};

}  // namespace rt
