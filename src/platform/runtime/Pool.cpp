/*
 * Reuses copies of prefabs instead of building a new one each time. Spawn hands out a free, live
 * copy with the same prefab id or builds one, and Despawn switches it off and marks it free. Both
 * work on one list of weak references, so a copy destroyed elsewhere stops counting and is dropped
 * at the next Spawn.
 */
#include "platform/runtime/Pool.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {
std::atomic<std::uint64_t> g_nextPrefab{1};
}

Prefab::Prefab(std::string name, BuildFn build)
    : name_(std::move(name)), build_(std::move(build)), id_(g_nextPrefab++) {}

GameObject& Prefab::Instantiate(Scene& scene, Transform* parent) const {
  // Created inactive, so the recipe can finish its work before Spawn switches the copy on.
  GameObject& o = scene.CreateObject(name_ + "(Clone)", parent, false);
  if (build_) build_(o);
  return o;
}

Pool::Copy* Pool::Find(const GameObject& o) {
  for (auto& c : copies_)
    if (c.object.get() == &o) return &c;
  return nullptr;
}
const Pool::Copy* Pool::Find(const GameObject& o) const { return const_cast<Pool*>(this)->Find(o); }

void Pool::Prune() {
  std::erase_if(copies_, [](const Copy& c) { return !c.object; });
}

GameObject& Pool::Spawn(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
  // Dead entries must go first, since the search below dereferences the object of an entry that is
  // free.
  Prune();
  GameObject* obj = nullptr;
  for (auto& c : copies_)
    if (c.prefab == prefab.id() && !c.out && !c.object->IsDestroyRequested()) {
      obj = c.object.get();
      c.out = true;
      break;
    }
  if (!obj) {
    Scene* scene = parent ? &parent->gameObject().scene() : Engine::Get().scenes().ActiveScene();
    if (!scene) scene = &Engine::Get().scenes().PersistentScene();
    obj = &prefab.Instantiate(*scene, parent);
    copies_.push_back({Ref<GameObject>(obj), prefab.id(), true});
  } else if (obj->transform().parent() != parent) {
    obj->transform().SetParent(parent, false);
  }
  // Placed before SetActive, so code that runs on activation sees the final position and rotation.
  obj->transform().SetPosition(position);
  obj->transform().SetRotation(rotation);
  obj->SetActive(true);
  return *obj;
}

void Pool::Despawn(GameObject& object, float delay) {
  if (delay > 0) {
    // The weak reference makes the delayed call do nothing if the object is destroyed in the
    // meantime.
    Ref<GameObject> ref(object);
    Engine::Get().After(delay, Ref<Object>(&object), [this, ref] {
      if (auto* o = ref.get()) Despawn(*o);
    });
    return;
  }
  Copy* c = Find(object);
  if (!c || !c->out) return;
  // Cleared before deactivation, so IsSpawned already answers false to code that runs during it.
  c->out = false;
  object.SetActive(false);
}

bool Pool::IsSpawned(const GameObject& object) const {
  const Copy* c = Find(object);
  return c && c->out;
}

std::size_t Pool::FreeCount(const Prefab& prefab) const {
  return std::size_t(std::count_if(copies_.begin(), copies_.end(),
                                   [&](auto& c) { return c.object && c.prefab == prefab.id() && !c.out; }));
}
std::size_t Pool::SpawnedCount(const Prefab& prefab) const {
  return std::size_t(std::count_if(copies_.begin(), copies_.end(),
                                   [&](auto& c) { return c.object && c.prefab == prefab.id() && c.out; }));
}

}  // namespace rt
