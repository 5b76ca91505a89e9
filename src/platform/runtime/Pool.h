#pragma once
// Object pool pattern. A Prefab is a template: a named recipe that builds one copy of an
// object. Spawning reuses an inactive copy of the same template when one is free.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"

namespace rt {

class Prefab {
 public:
  using BuildFn = std::function<void(GameObject&)>;
  Prefab(std::string name, BuildFn build);
  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  // Builds a copy, inactive, in `scene` (or under `parent`).
  GameObject& Instantiate(Scene& scene, Transform* parent = nullptr) const;

 private:
  std::string name_;
  BuildFn build_;
  std::uint64_t id_;
};

class Pool {
 public:
  // Takes a copy of `prefab`, placed at `position` / `rotation` (world space) under
  // `parent`, then activates it.
  GameObject& Spawn(const Prefab& prefab, Vec3 position, Quat rotation = {}, Transform* parent = nullptr);
  // Gives a copy back (deactivated, kept for reuse). A copy that is not out: nothing.
  void Despawn(GameObject& object, float delay = 0);
  bool IsSpawned(const GameObject& object) const;
  std::size_t FreeCount(const Prefab& prefab) const;
  std::size_t SpawnedCount(const Prefab& prefab) const;

 private:
  struct Copy {
    Ref<GameObject> object;
    std::uint64_t prefab;
    bool out;
  };
  Copy* Find(const GameObject& o);
  const Copy* Find(const GameObject& o) const;
  void Prune();
  std::vector<Copy> copies_;
};

}  // namespace rt
