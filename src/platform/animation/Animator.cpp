#include "platform/animation/Animator.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace rt {

const AnimatorState* AnimatorController::FindState(std::string_view n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  current_ = nullptr;
  time_ = 0;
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
  info.normalizedTime = clip.length > 0 ? time_ / clip.length : 1;
  return info;
}

void Animator::Enter(const AnimatorState& state) {
  // Behaviour lists are copied: a callback may add behaviours or play another state.
  if (current_) {
    auto info = GetCurrentAnimatorStateInfo();
    if (auto it = behaviours_.find(current_->name); it != behaviours_.end()) {
      auto list = it->second;
      for (auto& b : list) b->OnStateExit(*this, info);
    }
  }
  current_ = &state;
  time_ = 0;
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
  Enter(*target);
  return true;
}

void Animator::SetTrigger(std::string_view trigger) { triggers_.emplace(trigger); }
void Animator::ResetTrigger(std::string_view trigger) {
  if (auto it = triggers_.find(trigger); it != triggers_.end()) triggers_.erase(it);
}

void Animator::SetClipOverride(const std::string& originalClip, AnimationClip replacement) {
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
      if (!t.from.empty() && t.from != current_->name) continue;
      auto it = triggers_.find(t.trigger);
      if (it == triggers_.end()) continue;
      triggers_.erase(it);
      if (const AnimatorState* to = controller_->FindState(t.to)) {
        Enter(*to);
        break;
      }
    }
  if (!current_) return;
  time_ += dt * speed * current_->speed;
  const AnimationClip& clip = EffectiveClip(*current_);
  if (!clip.loop && time_ >= clip.length && !current_->next.empty())
    if (const AnimatorState* next = controller_->FindState(current_->next)) Enter(*next);
}

}  // namespace rt
