#pragma once
// Component pattern: behaviour attached to a GameObject, driven by the runtime through
// the life-cycle steps below (see Engine.h for the frame order).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace rt {

class GameObject;
class Transform;
struct Collision2D;
class Collider2D;
struct Collision3D;
class Collider3D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Life-cycle steps, in the order the runtime calls them.
  virtual void Awake() {}      // once, when the object first becomes active
  virtual void OnEnable() {}   // on every activation
  virtual void Start() {}      // once, before the first Update
  virtual void FixedUpdate();  // every 0.02 s physics step
  virtual void Update();       // every frame
  virtual void LateUpdate();   // every frame, after all updates
  virtual void OnDisable() {}  // on every deactivation, and before destruction
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

  // Contacts, dispatched after each physics step to the components of both objects.
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter3D(const Collision3D&) {}
  virtual void OnTriggerEnter3D(Collider3D&) {}
  virtual void OnTriggerExit3D(Collider3D&) {}

  // Timed steps hosted by this component; they stop when its object becomes inactive
  // or the component is destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& h);
  void StopAllCoroutines();

  // Named operations, reachable by delayed calls and messages.
  void OfferOperation(std::string name, std::function<void()> op);
  bool CallOperation(std::string_view name);
  bool OffersOperation(std::string_view name) const;
  // Delayed call: invokes the named operation after `seconds` of game time. It survives
  // deactivation and is cancelled when this component is destroyed.
  void Invoke(std::string name, float seconds);
  void CancelInvoke(std::string_view name = {});
  bool IsInvoking(std::string_view name = {}) const;

  // Runs `release` when this component is destroyed, and also when it is disabled if
  // `alsoOnDisable`; subscriptions bound to an owner use this.
  void BindRelease(std::function<void()> release, bool alsoOnDisable);

  // Deferred destruction (end of frame, or after `delay` seconds of game time).
  static void Destroy(GameObject& object, float delay = 0);
  static void Destroy(Component& component);

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool effectiveEnabled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  // Slots in the runtime's per-frame lists; -1 when not listed.
  int updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
  // Set when the default (empty) step runs, so the runtime stops calling it.
  bool noUpdate_ = false, noFixed_ = false, noLate_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> operations_;
  struct Releaser {
    std::function<void()> fn;
    bool onDisable;
  };
  std::vector<Releaser> releasers_;
  void RunReleasers(bool destroying);
};

}  // namespace rt
