/*
 * Owns the objects of each scene and carries out scene loads and unloads. Load and unload requests
 * only join a pending list; Progress works through that list once per call, so scenes change at
 * one point of the frame and not in the middle of a caller's code. A load runs the registered
 * builder on a scene that is not yet loaded, then activates it from its roots down; an unload
 * destroys the objects, takes the scene out of the list and tells the listeners. The persistent
 * scene is held apart from that list, so a Single load leaves it alone.
 */
#include "platform/runtime/Scene.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace rt {

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, Transform* parent, bool active) {
  // A child must live in its parent's scene, so the call is passed on there, where the parent
  // matches and the object is created.
  if (parent && &parent->gameObject().scene() != this)
    return parent->gameObject().scene().CreateObject(std::move(name), parent, active);
  auto owned = std::make_unique<GameObject>(std::move(name), *this);
  GameObject& o = *owned;
  o.activeSelf_ = active;
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
  }
  // Comes last, once ownership, the active flag and both parent links are set, so activation code
  // finds a complete object.
  o.PropagateActivation(o.activeInHierarchy());
  return o;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name() == name) return o.get();
  return nullptr;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& o) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &o; });
  if (it == objects_.end()) return nullptr;
  auto owned = std::move(*it);
  objects_.erase(it);
  return owned;
}

void Scene::MoveObject(GameObject& o, Scene& target) {
  // The local keeps the object alive between the two lists, so its address stays valid. An object
  // that its scene does not own is left as it is.
  auto owned = o.scene_->Release(o);
  if (!owned) return;
  o.scene_ = &target;
  target.objects_.push_back(std::move(owned));
}

void Scene::Activate() {
  // Set before propagating, so code run by the activation already sees isLoaded() true.
  loaded_ = true;
  for (auto* root : RootObjects()) root->PropagateActivation(root->activeInHierarchy());
}

void Scene::DestroyAll() {
  auto& engine = Engine::Get();
  // Roots are collected anew on each pass, so objects created while others are being destroyed go
  // too.
  while (!objects_.empty()) {
    auto roots = RootObjects();
    if (roots.empty()) break;
    for (auto* r : roots) engine.DestroyImmediate(*r);
  }
  objects_.clear();
  loaded_ = false;
}

// ---- SceneManager ----

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", 0)) {
  // This scene never passes through Activate, so it is marked loaded here. Its id 0 cannot clash
  // with others, as nextId_ starts at 1.
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) {
  // A name that is already registered gets the new builder in place, so each name has one entry.
  for (auto& [n, b] : builders_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) const {
  return std::any_of(builders_.begin(), builders_.end(), [&](auto& b) { return b.first == name; });
}

std::vector<std::string> SceneManager::RegisteredNames() const {
  std::vector<std::string> out;
  for (auto& b : builders_) out.push_back(b.first);
  return out;
}

void SceneManager::LoadScene(std::string name, LoadSceneMode mode) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  Pending p{Pending::Load, std::move(name), mode, std::make_shared<AsyncOperation>()};
  // Skips the read pass, so the next Progress activates the scene, while an async load needs at
  // least two passes.
  p.immediate = true;
  pending_.push_back(std::move(p));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, LoadSceneMode mode) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({Pending::Load, std::move(name), mode, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  for (auto& s : scenes_) {
    if (s->name() != name) continue;
    // Scenes may share a name, so one already queued for unloading is passed over. With two scenes
    // named A, two calls before the next Progress queue both, and a third returns null.
    bool already = std::any_of(pending_.begin(), pending_.end(), [&](auto& p) {
      return p.kind == Pending::Unload && p.sceneId == s->id();
    });
    if (already) continue;
    auto op = std::make_shared<AsyncOperation>();
    Pending p{Pending::Unload, s->name(), LoadSceneMode::Additive, op};
    p.sceneId = s->id();
    pending_.push_back(std::move(p));
    return op;
  }
  return nullptr;
}

bool SceneManager::IsLoaded(std::string_view name) const { return GetSceneByName(name) != nullptr; }

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (auto& s : scenes_)
    if (s->name() == name && s->isLoaded()) return s.get();
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->isLoaded()) out.push_back(s.get());
  return out;
}

std::vector<Scene*> SceneManager::AllScenes() const {
  auto out = LoadedScenes();
  out.push_back(persistent_.get());
  return out;
}

Scene* SceneManager::ActiveScene() const {
  // Walks backwards to find the newest. A scene whose builder is still running is not loaded yet
  // and is skipped, so this can be null during a Single load.
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if ((*it)->isLoaded()) return it->get();
  return nullptr;
}

void SceneManager::Progress() {
  // Work queued by this pass (a scene that loads another while activating) waits a frame.
  std::size_t count = pending_.size();
  std::vector<Pending> keep;
  std::vector<Pending> work(std::make_move_iterator(pending_.begin()),
                            std::make_move_iterator(pending_.begin() + long(count)));
  pending_.erase(pending_.begin(), pending_.begin() + long(count));
  for (auto& p : work) {
    if (p.kind == Pending::Unload) {
      Unload(p.sceneId);
      p.op->progress = 1;
      p.op->isDone = true;
      p.op->completed.Invoke();
      continue;
    }
    // The first pass over an async load only reports 0.9 and keeps it. It activates on the next
    // pass at the earliest, or later while allowSceneActivation is false.
    if (!p.immediate && !p.read) {
      p.read = true;
      p.op->progress = 0.9f;
      keep.push_back(std::move(p));
      continue;
    }
    if (!p.immediate && !p.op->allowSceneActivation) {
      keep.push_back(std::move(p));
      continue;
    }
    Activate(p);
  }
  // Kept loads go back in front of work queued during this pass, so requests stay in the order
  // they were made.
  pending_.insert(pending_.begin(), std::make_move_iterator(keep.begin()),
                  std::make_move_iterator(keep.end()));
}

void SceneManager::Activate(Pending& p) {
  if (p.mode == LoadSceneMode::Single) {
    // The ids are copied first because Unload erases from scenes_, which would break a loop over
    // it.
    std::vector<std::uint64_t> ids;
    for (auto& s : scenes_) ids.push_back(s->id());
    for (auto id : ids) Unload(id);
  }
  Builder* builder = nullptr;
  for (auto& [n, b] : builders_)
    if (n == p.name) builder = &b;
  scenes_.push_back(std::make_unique<Scene>(p.name, nextId_++));
  // Refers to the scene itself and not to its list slot, so it stays valid if scenes_ is
  // reallocated.
  Scene& scene = *scenes_.back();
  if (builder) (*builder)(scene);
  scene.Activate();
  // The operation is marked done before any listener runs; sceneLoaded then fires ahead of the
  // operation's own completed.
  p.op->progress = 1;
  p.op->isDone = true;
  sceneLoaded.Invoke(SceneInfo{scene.name(), scene.id()});
  p.op->completed.Invoke();
}

void SceneManager::Unload(std::uint64_t sceneId) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s->id() == sceneId; });
  if (it == scenes_.end()) return;
  SceneInfo info{(*it)->name(), (*it)->id()};
  (*it)->DestroyAll();
  // The scene may have moved in the list while its objects were destroyed.
  it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s->id() == sceneId; });
  // Taken out of the list before listeners run, so lookups no longer find the scene, though it
  // lives until this function returns.
  auto owned = std::move(*it);
  scenes_.erase(it);
  sceneUnloaded.Invoke(info);
}

void SceneManager::UnloadEverything() {
  // Operations dropped here never become done and never fire completed.
  pending_.clear();
  while (!scenes_.empty()) Unload(scenes_.back()->id());
  persistent_->DestroyAll();
  // DestroyAll cleared the flag, but the persistent scene itself remains in use.
  persistent_->loaded_ = true;
}

}  // namespace rt
