/*
 * Keeps a component's own switches, named operations and release callbacks, and hands timed or
 * deferred work to the current Engine, which must exist by then. Enabling and disabling go through
 * the owning object while it is active. A delayed call stores a name rather than a function, and
 * the engine comes back through CallOperation when it falls due, so the operation offered at that
 * moment is the one that runs.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace rt {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

bool Component::isActiveAndEnabled() const { return effectiveEnabled_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes, and no activation step runs here.
  if (!object_ || !object_->activeInHierarchy()) return;
  if (enabled)
    object_->ActivateComponent(*this);
  else
    object_->DeactivateComponent(*this);
}

// The default steps mark themselves unused so the frame loop drops them from its lists.
void Component::FixedUpdate() {
  // The flag must be set first, because DropUnusedStep reads it to choose the list. An override
  // that calls this base version takes itself off the list too.
  noFixed_ = true;
  Engine::Get().DropUnusedStep(*this);
}
void Component::Update() {
  noUpdate_ = true;
  Engine::Get().DropUnusedStep(*this);
}
void Component::LateUpdate() {
  noLate_ = true;
  Engine::Get().DropUnusedStep(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!object_ || !object_->activeInHierarchy() || destroyed_) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (object_ ? object_->name() : std::string("?")) + "' is inactive");
    return {};
  }
  return Engine::Get().scheduler().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& h) { Engine::Get().scheduler().Stop(h); }
void Component::StopAllCoroutines() { Engine::Get().scheduler().StopHost(this); }

void Component::OfferOperation(std::string name, std::function<void()> op) {
  for (auto& [n, f] : operations_)
    if (n == name) {
      f = std::move(op);
      return;
    }
  operations_.emplace_back(std::move(name), std::move(op));
}

bool Component::CallOperation(std::string_view name) {
  for (auto& [n, f] : operations_)
    if (n == name) {
      auto op = f;  // the operation may replace itself
      op();
      // Leaving at once matters: the operation may have offered others and moved the vector's
      // storage.
      return true;
    }
  return false;
}

bool Component::OffersOperation(std::string_view name) const {
  for (auto& [n, f] : operations_)
    if (n == name) return true;
  return false;
}

void Component::Invoke(std::string name, float seconds) {
  auto& e = Engine::Get();
  e.delayed_.push_back({e.time() + seconds, e.frameCount(), Ref<Object>(this), this, std::move(name), {}});
}

void Component::CancelInvoke(std::string_view name) {
  // Only the flag is cleared here; RunDelayedCalls drops the entry later. An empty name matches
  // every entry listed for this component.
  for (auto& d : Engine::Get().delayed_)
    if (d.invokeTarget == this && (name.empty() || d.name == name)) *d.live = false;
}

bool Component::IsInvoking(std::string_view name) const {
  for (auto& d : Engine::Get().delayed_)
    if (d.invokeTarget == this && d.owner && *d.live && (name.empty() || d.name == name)) return true;
  return false;
}

void Component::BindRelease(std::function<void()> release, bool alsoOnDisable) {
  releasers_.push_back({std::move(release), alsoOnDisable});
}

void Component::RunReleasers(bool destroying) {
  // Splitting the list before calling anything lets a callback bind a new one without disturbing
  // the loop. Those that run are forgotten: disabling uses up the onDisable ones, and destruction
  // runs what is left.
  std::vector<Releaser> run;
  std::vector<Releaser> keep;
  for (auto& r : releasers_) (destroying || r.onDisable ? run : keep).push_back(std::move(r));
  releasers_ = std::move(keep);
  for (auto& r : run) r.fn();
}

void Component::Destroy(GameObject& object, float delay) {
  auto& e = Engine::Get();
  if (delay > 0) {
    Ref<GameObject> ref(object);
    e.After(delay, Ref<Object>(&object), [ref] {
      if (auto* o = ref.get()) Component::Destroy(*o);
    });
    return;
  }
  e.QueueDestroy(object);
}

void Component::Destroy(Component& component) { Engine::Get().QueueDestroy(component); }

}  // namespace rt
