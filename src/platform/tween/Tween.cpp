/*
 * Moves values over time: a Tween turns elapsed time into eased progress and passes it to an apply
 * function, and Tweens holds the running ones and advances them in Update. New tweens wait in
 * fresh_ before they join tweens_. The apply function is made by begin_ on the first advance after
 * the delay, so start values are read then, not at creation. TweenAnimation builds such tweens
 * from its fields and keeps the last one to play, restart or kill.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace rt {

float Evaluate(Ease ease, float t) {
  constexpr float pi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    // Overshoots: at t = 0.5 u is -0.5, giving 1 - 0.338 + 0.425, about 1.088, before settling at
    // 1.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Tween::Tween(Ref<Object> target, float duration, Begin begin)
    : target_(target), hasTarget_(bool(target)), duration_(duration), begin_(std::move(begin)) {}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) {
    // A tween completed before its first advance must still read its start value, or there would
    // be nothing to apply.
    if (!started_ && begin_) apply_ = begin_(), started_ = true;
    if (apply_) apply_(loopType_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0 ? 0.0f : 1.0f);
  }
  // Set before the callback, so a Kill from inside it returns at once.
  killed_ = true;
  if (complete && onComplete_) onComplete_();
}

void Tween::Apply(float raw) {
  // Clamps the progress, not the eased result, so OutBack may still pass 1.
  if (apply_) apply_(Evaluate(ease_, Clamp(raw, 0.0f, 1.0f)));
}

bool Tween::Advance(float dt) {
  if (killed_) return false;
  // hasTarget_ tells a destroyed target from a tween that never had one.
  if (hasTarget_ && !target_) {
    killed_ = true;  // target destroyed: drop silently
    return false;
  }
  if (paused_) return true;
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return true;
    // Time beyond the delay goes into motion: with 0.05 left and dt 0.08, the tween moves by 0.03.
    dt = -delay_;
    delay_ = 0;
  }
  if (!started_) {
    started_ = true;
    if (begin_) apply_ = begin_();
  }
  elapsed_ += dt;
  while (true) {
    float cycle = duration_ <= 0 ? 1 : elapsed_ / duration_;
    // Frame times summed in float fall a hair short of whole durations.
    if (cycle < 1 - 1e-5f) {
      bool backwards = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 1;
      float p = backwards ? 1 - cycle : cycle;
      // Incremental adds the finished cycles: halfway through the third, with linear ease, apply_
      // gets 2.5.
      if (loopType_ == LoopType::Incremental && apply_)
        apply_(float(completedLoops_) + Evaluate(ease_, cycle));
      else
        Apply(p);
      return true;
    }
    // One cycle finished.
    ++completedLoops_;
    // The rest carries into the next cycle: elapsed 1.2 with duration 0.5 ends two cycles and
    // leaves 0.2, progress 0.4. The max catches the slight negative that the tolerance above
    // allows.
    elapsed_ = duration_ <= 0 ? 0 : std::max(0.0f, elapsed_ - duration_);
    bool endless = loops_ < 0;
    if (!endless && completedLoops_ >= std::max(loops_, 1)) {
      bool endsBackwards = loopType_ == LoopType::Yoyo && completedLoops_ % 2 == 0;
      if (loopType_ == LoopType::Incremental && apply_)
        apply_(float(completedLoops_));
      else
        Apply(endsBackwards ? 0.0f : 1.0f);
      killed_ = true;
      if (onComplete_) onComplete_();
      return false;
    }
    // For a zero duration cycle is 1 on every pass, so without this return an endless tween would
    // never leave the loop.
    if (duration_ <= 0) {
      Apply(1);
      return true;  // an endless zero-length tween holds its end value
    }
  }
}

Tweens& Tweens::Get() {
  auto& engine = Engine::Get();
  // Later calls find the service here, so the hook is not added a second time.
  if (auto* t = engine.GetService<Tweens>()) return *t;
  auto& t = engine.AddService<Tweens>();
  engine.AddPhaseHook(Phase::TimedSteps, [&t] { t.Update(Time::deltaTime()); });
  return t;
}

TweenRef Tweens::Add(TweenRef t) {
  // A tween created during a frame starts moving with the next one.
  fresh_.push_back({t, Engine::Get().InFrame() ? Engine::Get().frameCount() : 0});
  return t;
}

TweenRef Tweens::To(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
  auto t = std::make_shared<Tween>(target, duration, [get, set, to]() -> std::function<void(float)> {
    float from = get();
    return [from, to, set](float p) { set(from + (to - from) * p); };
  });
  return Add(t);
}

TweenRef Tweens::ToVec3(Ref<Object> target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                        float duration) {
  auto t = std::make_shared<Tween>(target, duration, [get, set, to]() -> std::function<void(float)> {
    Vec3 from = get();
    return [from, to, set](float p) { set(from + (to - from) * p); };
  });
  return Add(t);
}

// Tweens made this frame still sit in fresh_, so both lists are searched.
void Tweens::Kill(Object* target, bool complete) {
  for (auto& t : tweens_)
    if (t->target() == target) t->Kill(complete);
  for (auto& p : fresh_)
    if (p.t->target() == target) p.t->Kill(complete);
}

void Tweens::KillById(const std::string& id, bool complete) {
  for (auto& t : tweens_)
    if (t->id() == id) t->Kill(complete);
  for (auto& p : fresh_)
    if (p.t->id() == id) p.t->Kill(complete);
}

std::size_t Tweens::ActiveCount() const {
  std::size_t n = 0;
  for (auto& t : tweens_) n += t->IsActive();
  for (auto& p : fresh_) n += p.t->IsActive();
  return n;
}

void Tweens::Update(float dt) {
  auto frame = Engine::Get().frameCount();
  std::vector<Pending> waiting;
  for (auto& p : fresh_) {
    // Frame 0 marks a tween added outside a frame, which joins now; one added during frame 12
    // waits for the next frame's Update.
    if (p.frame == frame && p.frame != 0)
      waiting.push_back(p);
    else
      tweens_.push_back(p.t);
  }
  fresh_ = std::move(waiting);
  auto snapshot = tweens_;
  for (auto& t : snapshot) t->Advance(dt);
  std::erase_if(tweens_, [](auto& t) { return !t->IsActive(); });
}

TweenRef DoFade(CanvasGroup& group, float to, float duration) {
  // The lambdas use a raw pointer; the Ref target lets Advance drop the tween before touching a
  // destroyed group. Tweens::Kill matches this tween by the CanvasGroup.
  CanvasGroup* g = &group;
  return Tweens::Get().To(Ref<Object>(g), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, duration);
}

TweenRef DoLocalMoveBy(Transform& transform, Vec3 delta, float duration) {
  Transform* tr = &transform;
  // The GameObject is the target here, so Tweens::Kill needs it rather than the Transform.
  GameObject* owner = &transform.gameObject();
  auto t = std::make_shared<Tween>(Ref<Object>(owner), duration, [tr, delta]() -> std::function<void(float)> {
    Vec3 from = tr->localPosition();
    return [tr, from, delta](float p) { tr->SetLocalPosition(from + delta * p); };
  });
  return Tweens::Get().Add(t);
}

TweenRef DoAlpha(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to,
                 float duration) {
  return Tweens::Get().To(target, std::move(get), std::move(set), to, duration);
}

void TweenAnimation::Start() {
  if (autoPlay) DOPlay();
}

void TweenAnimation::DOPlay() {
  // An active tween is resumed, so a second one never competes for the same value.
  if (tween_ && tween_->IsActive()) {
    tween_->Play();
    return;
  }
  switch (kind) {
    case Kind::Fade:
      if (auto* g = gameObject().GetComponent<CanvasGroup>()) tween_ = DoFade(*g, endValue, duration);
      break;
    case Kind::MoveBy: tween_ = DoLocalMoveBy(transform(), endVector, duration); break;
    case Kind::Rotate: {
      Transform* tr = &transform();
      Vec3 turn = endVector;
      auto t = std::make_shared<Tween>(Ref<Object>(&gameObject()), duration, [tr, turn]() -> std::function<void(float)> {
        Quat from = tr->localRotation();
        // Scales the angles rather than blending rotations, so a turn of several full rounds
        // passes through them all.
        return [tr, from, turn](float p) { tr->SetLocalRotation(from * Quat::Euler(turn * p)); };
      });
      tween_ = Tweens::Get().Add(t);
      break;
    }
    case Kind::Scale: {
      Transform* tr = &transform();
      // endVector is the final scale here, whereas MoveBy and Rotate take it relative to the
      // start.
      tween_ = Tweens::Get().ToVec3(Ref<Object>(&gameObject()), [tr] { return tr->localScale(); },
                                    [tr](Vec3 s) { tr->SetLocalScale(s); }, endVector, duration);
      break;
    }
  }
  if (!tween_) return;
  // Setting these after Add is in time, as tweens are advanced only in Update.
  tween_->SetEase(ease).SetLoops(loops, loopType).SetDelay(delay).SetId(id);
  if (onComplete) tween_->OnComplete(onComplete);
}

void TweenAnimation::DORestart() {
  // The new tween starts from wherever the object then stands: MoveBy adds its full endVector to
  // that position.
  DOKill();
  DOPlay();
}

void TweenAnimation::DOKill() {
  if (tween_) tween_->Kill();
  tween_.reset();
}

}  // namespace rt
