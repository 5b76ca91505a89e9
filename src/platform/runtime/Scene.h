#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Notification.h"

namespace rt {

// A loaded scene: owns its objects.
class Scene {
 public:
  Scene(std::string name, std::uint64_t id) : name_(std::move(name)), id_(id) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  std::uint64_t id() const { return id_; }
  // True once built and activated; objects of a scene being built stay dormant.
  bool isLoaded() const { return loaded_; }

  // Creates an object (active unless `active` is false), optionally under a parent.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (o->activeInHierarchy())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Engine;
  void Adopt(std::unique_ptr<GameObject> o) { objects_.push_back(std::move(o)); }
  std::unique_ptr<GameObject> Release(GameObject& o);
 public:
  // Transfers ownership of one object (not its children) to another scene.
  static void MoveObject(GameObject& o, Scene& target);

 private:
  void Activate();
  void DestroyAll();

  std::string name_;
  std::uint64_t id_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

struct SceneInfo {
  std::string name;
  std::uint64_t id = 0;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load or unload. A load reads the scene first (progress
// reaches 0.9) and activates it only while allowSceneActivation is true.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  Notification<> completed;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  SceneManager();
  ~SceneManager();

  void Register(std::string name, Builder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> RegisteredNames() const;

  // Loads at once: performed in this frame's scene phase (or the next frame's when called
  // outside a frame). Single mode replaces every loaded scene.
  void LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name,
                                                 LoadSceneMode mode = LoadSceneMode::Additive);
  // Unloads the first loaded scene with this name; null when none is loaded.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  bool IsLoaded(std::string_view name) const;
  Scene* GetSceneByName(std::string_view name) const;
  std::vector<Scene*> LoadedScenes() const;  // excludes the persistent scene
  Scene& PersistentScene() { return *persistent_; }
  // The scene new objects go into when no scene is named: the last loaded one.
  Scene* ActiveScene() const;

  template <class T>
  T* FindObjectOfType() const {
    for (auto* s : AllScenes())
      if (auto* c = s->FindComponent<T>()) return c;
    return nullptr;
  }
  std::vector<Scene*> AllScenes() const;  // loaded scenes, then the persistent one

  Notification<const SceneInfo&> sceneLoaded;
  Notification<const SceneInfo&> sceneUnloaded;

  // Frame phase: advances pending loads and unloads.
  void Progress();
  bool HasPendingWork() const { return !pending_.empty(); }
  void UnloadEverything();

 private:
  struct Pending {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool read = false;
    bool immediate = false;
    std::uint64_t sceneId = 0;  // for unloads
  };
  void Activate(Pending& p);
  void Unload(std::uint64_t sceneId);

  std::vector<std::pair<std::string, Builder>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Pending> pending_;
  std::uint64_t nextId_ = 1;
};

}  // namespace rt
