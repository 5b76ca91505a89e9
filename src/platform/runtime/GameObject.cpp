/*
 * Keeps the transform tree and the activation state of objects in step. World placement is
 * computed on demand by walking up the parents, so a moved parent needs no update of its children.
 * SetActive and SetParent both end in PropagateActivation, which compares with the last propagated
 * state, runs the component steps and then descends to the children. Those steps can re-enter
 * these methods, so flags are set before a step runs and checked again after it.
 */
#include "platform/runtime/GameObject.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Scene.h"

namespace rt {

// ---- Transform ----

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = s.Scale(p->localScale_);
  return s;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat world) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
}

// Scales, rotates, then moves the point. position() calls this on the parent, so the two recurse
// up the tree and end at the root, whose local position is its world position.
Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + rotation().Rotate(local.Scale(lossyScale()));
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse().Rotate(world - position());
  Vec3 s = lossyScale();
  // An axis scaled to zero cannot be inverted and yields 0 instead of infinity. With an x scale of
  // 2, an offset of 6 becomes 3.
  auto inv = [](float v) { return v == 0 ? 0.0f : 1.0f / v; };
  return {d.x * inv(s.x), d.y * inv(s.y), d.z * inv(s.z)};
}

void Transform::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view childName) const {
  for (auto* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

namespace {
// Moves an object and its descendants into another scene's ownership.
void MoveHierarchyToScene(GameObject& root, Scene& target) {
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    if (&o.scene() != &target) Scene::MoveObject(o, target);
    stack.insert(stack.end(), t->children().begin(), t->children().end());
  }
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before the links change, because both are computed through the current parent. Scale is
  // not saved, so lossyScale follows the new parent.
  Vec3 wp = position();
  Quat wr = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    // Ownership follows the new root's scene.
    Scene& target = parent_->gameObject().scene();
    if (&owner_->scene() != &target) MoveHierarchyToScene(*owner_, target);
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
  }
  // The new parent may be inactive, so the state is recomputed although activeSelf_ has not
  // changed.
  owner_->PropagateActivation(owner_->activeInHierarchy());
}

// ---- GameObject ----

GameObject::GameObject(std::string name, Scene& scene)
    : name_(std::move(name)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  if (!activeSelf_ || !scene_ || !scene_->loaded_) return false;
  return !transform_.parent_ || transform_.parent_->gameObject().activeInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  PropagateActivation(activeInHierarchy());
}

void GameObject::PropagateActivation(bool nowActive) {
  if (nowActive == wasActive_) return;
  wasActive_ = nowActive;
  auto& engine = Engine::Get();
  // The size is read again on each pass, so components attached by a step are reached too; one
  // that Attach has already enabled is passed over in ActivateComponent.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (nowActive) {
      if (!activeInHierarchy()) break;  // a step switched us off again
      ActivateComponent(c);
    } else {
      DeactivateComponent(c);
      engine.scheduler().StopHost(&c);
    }
  }
  // A step may re-parent children, which would invalidate iterators into the live list, so the
  // loop walks a copy.
  auto children = transform_.children_;
  for (auto* child : children) {
    auto& o = child->gameObject();
    o.PropagateActivation(o.activeInHierarchy());
  }
}

// Awake runs once, on the first activation, even for a disabled component. OnEnable follows only
// if the component is enabled and Awake left the object active. The first enable queues the start
// step; later ones list the component for updates directly.
void GameObject::ActivateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (!activeInHierarchy()) return;
  }
  if (!c.enabled_ || c.effectiveEnabled_) return;
  c.effectiveEnabled_ = true;
  c.OnEnable();
  if (!c.effectiveEnabled_) return;
  auto& engine = Engine::Get();
  if (!c.started_)
    engine.QueueStart(c);
  else
    engine.ListComponent(c);
}

// The flag is cleared and the component unlisted before OnDisable, so a nested call returns at
// once. Releasers run last, after OnDisable.
void GameObject::DeactivateComponent(Component& c) {
  if (!c.effectiveEnabled_) return;
  c.effectiveEnabled_ = false;
  Engine::Get().UnlistComponent(c);
  c.OnDisable();
  c.RunReleasers(false);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  // If the object is not active yet, the component waits for the PropagateActivation call that
  // turns it on.
  if (wasActive_ && activeInHierarchy()) ActivateComponent(ref);
}

void GameObject::SendMessage(std::string_view operation) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyed_) components_[i]->CallOperation(operation);
}

// Works from the root, so calling this on a child moves the whole tree, siblings included.
void GameObject::DontDestroyOnLoad() {
  GameObject& root = transform_.root().gameObject();
  MoveHierarchyToScene(root, Engine::Get().scenes().PersistentScene());
}

}  // namespace rt
