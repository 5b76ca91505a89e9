/*
 * Declares the object tree: a GameObject owns its components and holds one Transform, and the
 * transforms link objects into a hierarchy through raw pointers. Local values are stored, while
 * world values are derived through the parents when asked for. Whether an object is active depends
 * on its own flag, its ancestors and its scene, and a change in the result drives the enable and
 * disable steps of its components. Component lookups walk the same hierarchy and skip components
 * already marked destroyed.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace rt {

class Scene;
class GameObject;

// Position, rotation and scale relative to the parent.
class Transform {
 public:
  // The owner holds this transform as a member, so the back pointer stays valid for the
  // transform's whole life.
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) { localRotation_ = q; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;  // world space
  // Stores the result as a local position, so the object still follows its parent afterwards.
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 lossyScale() const;
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world placement is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  // Throws std::out_of_range when the index is not below childCount().
  Transform& GetChild(std::size_t i) const { return *children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  // Looks at direct children only, active or not, and returns the first with that name, or null.
  Transform* Find(std::string_view childName) const;
  Transform& root();

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  // Not owning. Kept in the order of attachment; SetParent updates this list and the child's
  // parent_ together.
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

class GameObject final : public Object {
 public:
  GameObject(std::string name, Scene& scene);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Changes only this object's own flag. Under an inactive parent the flag is stored but no
  // component step runs until the parent becomes active.
  void SetActive(bool active);
  bool IsDestroyRequested() const { return destroyRequested_; }

  // On an active object Awake, and OnEnable if the component is enabled, run before this returns.
  // The component's constructor runs before Attach sets its object. The reference survives later
  // additions, since the list holds pointers.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // The cast also matches base classes and interfaces. The first match in order of attachment
  // wins, and disabled components count.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !c->destroyed_) out.push_back(p);
    return out;
  }
  // Depth first, starting with this object. Without includeInactive, components on inactive
  // objects are passed over.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (includeInactive || activeInHierarchy())
      if (auto* p = GetComponent<T>()) return p;
    for (auto* child : transform_.children())
      if (auto* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  // Appends to `out` without clearing it, parents before their children. An inactive object ends
  // its branch at once, since nothing below it can be active.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (auto* child : transform_.children())
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  // Starts with this object and ignores activation, so a component on an inactive ancestor is
  // found too.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* p = t->gameObject().GetComponent<T>()) return p;
    return nullptr;
  }
  // Unlike the lookups above, this can include components already marked destroyed.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Message by name: calls the named operation on every component that offers it.
  void SendMessage(std::string_view operation);

  // Marks this object (a root) to outlive scene changes.
  void DontDestroyOnLoad();

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  // Runs enable/disable steps after an activation change of this object or an ancestor.
  void PropagateActivation(bool nowActive);
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);

  std::string name_;
  std::string tag_ = "Untagged";
  Scene* scene_;
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  // Starts false so that the first propagation in a loaded scene counts as a change and wakes the
  // components.
  bool wasActive_ = false;  // activeInHierarchy as last propagated
  // Declared last, so components are destroyed first, while the name and transform still exist.
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rt
