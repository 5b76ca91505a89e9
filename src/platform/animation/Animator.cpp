/*
 * Plays clips on a transform hierarchy through a small state machine. Advance is the per-frame
 * path: it spends a trigger on a transition, moves time_ on, follows the state's `next` when a
 * clip that does not loop ends, and otherwise samples the clip. State changes go through Enter,
 * which tells the old state's behaviours, poses the new clip at time 0 and then tells the new
 * state's behaviours. current_ points into the states of controller_, so swapping the controller
 * has to clear it.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace rt {
namespace {

// Walks child names split at '/': "Body/Head" finds Body under the root, then Head under Body. An
// empty path is the root itself, and a missing step gives null.
Transform* FindPath(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    std::size_t slash = path.find('/');
    t = t->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t;
}

// Needs at least one key and as many values as times, which SampleClip checks first. Times outside
// the keys hold the first or last value.
std::array<float, 4> SampleCurve(const TransformCurve& c, float time) {
  const auto& ts = c.times;
  if (time <= ts.front()) return c.values.front();
  if (time >= ts.back()) return c.values.back();
  // The first key later than `time`; the returns above guarantee a key on both sides. With keys at
  // 0, 1 and 3 and time 2, i is 2, span is 2 and k is 0.5.
  std::size_t i = std::size_t(std::upper_bound(ts.begin(), ts.end(), time) - ts.begin());
  float span = ts[i] - ts[i - 1];
  float k = span > 0 ? (time - ts[i - 1]) / span : 1;
  std::array<float, 4> a = c.values[i - 1], b = c.values[i];
  if (c.property == TransformCurve::Property::Rotation) {
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation; flipping one makes the blend turn the
    // shorter way.
    if (dot < 0)
      for (float& v : b) v = -v;
  }
  std::array<float, 4> r;
  float wa = 1 - k, wb = k;
  if (c.property == TransformCurve::Property::Rotation) {
    // Spherical blend: even turning speed between keys.
    float dot = std::min(1.0f, a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    // For nearly equal rotations the sine below approaches 0, so they keep the linear weights
    // instead of dividing by it.
    if (dot < 0.9995f) {
      float angle = std::acos(dot), sin = std::sin(angle);
      wa = std::sin((1 - k) * angle) / sin;
      wb = std::sin(k * angle) / sin;
    }
  }
  for (int j = 0; j < 4; ++j) r[j] = a[j] * wa + b[j] * wb;
  if (c.property == TransformCurve::Property::Rotation) {
    // Linear weights leave the result slightly short, and a rotation must have unit length.
    float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    if (len > 0)
      for (float& v : r) v /= len;
  }
  return r;
}

}  // namespace

void SampleClip(const AnimationClip& clip, float time, Transform& root) {
  if (clip.curves.empty()) return;
  // A 2-second loop at time 5 is sampled at 1. A clip that does not loop keeps its time and holds
  // its last keys.
  if (clip.loop && clip.length > 0) time = std::fmod(time, clip.length);
  for (const TransformCurve& c : clip.curves) {
    // A malformed curve or a missing target is skipped alone; the clip's other curves still apply.
    if (c.times.empty() || c.times.size() != c.values.size()) continue;
    Transform* t = FindPath(root, c.path);
    if (!t) continue;
    std::array<float, 4> v = SampleCurve(c, time);
    switch (c.property) {
      case TransformCurve::Property::Position: t->SetLocalPosition({v[0], v[1], v[2]}); break;
      case TransformCurve::Property::Rotation: t->SetLocalRotation({v[0], v[1], v[2], v[3]}); break;
      case TransformCurve::Property::Scale: t->SetLocalScale({v[0], v[1], v[2]}); break;
    }
  }
}

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  current_ = nullptr;
  time_ = 0;
  // Starts the new controller's default state now; an inactive animator does so when it is next
  // enabled.
  if (controller_ && isActiveAndEnabled()) OnEnable();
}

const AnimationClip& Animator::EffectiveClip(const AnimatorState& state) const {
  auto it = overrides_.find(state.clip.name);
  return it == overrides_.end() ? state.clip : it->second;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!current_) return info;
  const AnimationClip& clip = EffectiveClip(*current_);
  info.name = current_->name;
  info.tag = current_->tag;
  info.clip = clip.name;
  info.length = clip.length;
  info.loop = clip.loop;
  // Counts loops rather than wrapping: 5 seconds into a 2-second loop gives 2.5. A clip without
  // length reports 1, as if finished.
  info.normalizedTime = clip.length > 0 ? time_ / clip.length : 1;
  return info;
}

void Animator::Enter(const AnimatorState& state) {
  // Behaviour lists are copied: a callback may add behaviours or play another state.
  if (current_) {
    // Taken before current_ changes, so the exit callbacks get the state being left.
    auto info = GetCurrentAnimatorStateInfo();
    if (auto it = behaviours_.find(current_->name); it != behaviours_.end()) {
      auto list = it->second;
      for (auto& b : list) b->OnStateExit(*this, info);
    }
  }
  current_ = &state;
  time_ = 0;
  SampleClip(EffectiveClip(state), 0, transform());
  auto info = GetCurrentAnimatorStateInfo();
  if (auto it = behaviours_.find(state.name); it != behaviours_.end()) {
    auto list = it->second;
    for (auto& b : list) b->OnStateEnter(*this, info);
  }
}

bool Animator::HasState(std::string_view stateName) const {
  return controller_ && controller_->FindState(stateName);
}

bool Animator::Play(std::string_view stateName) {
  const AnimatorState* target = controller_ ? controller_->FindState(stateName) : nullptr;
  // No state has this name, so clip names are tried, original or replacement; the first match in
  // list order wins.
  if (!target && controller_)
    for (auto& s : controller_->states)
      if (s.clip.name == stateName || EffectiveClip(s).name == stateName) {
        target = &s;
        break;
      }
  if (!target) {
    Log::Warning("Animator on '" + gameObject().name() + "': state '" + std::string(stateName) + "' could not be found");
    return false;
  }
  // Playing the current state again leaves and re-enters it from time 0.
  Enter(*target);
  return true;
}

void Animator::SetTrigger(std::string_view trigger) { triggers_.emplace(trigger); }
void Animator::ResetTrigger(std::string_view trigger) {
  if (auto it = triggers_.find(trigger); it != triggers_.end()) triggers_.erase(it);
}

void Animator::SetClipOverride(const std::string& originalClip, AnimationClip replacement) {
  // Looked up at each sample, so a state already playing switches clips without losing its time.
  overrides_[originalClip] = std::move(replacement);
}
void Animator::ClearClipOverrides() { overrides_.clear(); }

void Animator::AddBehaviour(const std::string& stateName, std::shared_ptr<StateMachineBehaviour> behaviour) {
  behaviours_[stateName].push_back(std::move(behaviour));
}

void Animator::OnEnable() {
  current_ = nullptr;
  time_ = 0;
  triggers_.clear();
  if (!controller_ || controller_->states.empty()) return;
  // A default name that matches no state leaves current_ null, and Advance then does nothing until
  // Play succeeds.
  const AnimatorState* start = controller_->defaultState.empty() ? &controller_->states.front()
                                                                  : controller_->FindState(controller_->defaultState);
  if (start) Enter(*start);
}

// Leaving by deactivation tells no behaviour: the machine simply starts over next time.
void Animator::OnDisable() { current_ = nullptr; }

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float dt) {
  if (!current_ || !controller_) return;
  if (!triggers_.empty())
    for (auto& t : controller_->transitions) {
      // An empty `from` lets the transition start from any state.
      if (!t.from.empty() && t.from != current_->name) continue;
      auto it = triggers_.find(t.trigger);
      if (it == triggers_.end()) continue;
      // Spent before the target is looked up, so a transition to an unknown state uses the trigger
      // up and the search goes on. At most one transition is taken per step.
      triggers_.erase(it);
      if (const AnimatorState* to = controller_->FindState(t.to)) {
        Enter(*to);
        break;
      }
    }
  // A callback run by Enter may have disabled the animator, which clears current_.
  if (!current_) return;
  time_ += dt * speed * current_->speed;
  const AnimationClip& clip = EffectiveClip(*current_);
  if (!clip.loop && time_ >= clip.length && !current_->next.empty())
    if (const AnimatorState* next = controller_->FindState(current_->next)) {
      // The overshoot is dropped: a 1-second clip that reaches 1.03 starts the next state at 0.
      // Enter has already posed it, so there is nothing left to sample.
      Enter(*next);
      return;
    }
  SampleClip(clip, time_, transform());
}

}  // namespace rt
