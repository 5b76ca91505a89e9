#pragma once
// Tween service: values moved over time with easing, loops and completion callbacks,
// updated once per frame in the timed-step phase.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Object.h"

namespace rt {

class CanvasGroup;
class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InSine, OutSine, InOutSine, InCubic, OutCubic, InOutCubic, OutBack };
enum class LoopType { Restart, Yoyo, Incremental };

float Evaluate(Ease ease, float t);  // t in [0, 1]

class Tween {
 public:
  // `begin` runs when the tween starts (after its delay) and returns the function that
  // applies eased progress in [0, 1] (beyond 1 for incremental loops).
  using Begin = std::function<std::function<void(float)>()>;
  Tween(Ref<Object> target, float duration, Begin begin);

  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
  Tween& OnComplete(std::function<void()> cb) { onComplete_ = std::move(cb); return *this; }
  Tween& SetId(std::string id) { id_ = std::move(id); return *this; }

  // Stops where it is; with `complete`, jumps to the end and runs the completion callback.
  void Kill(bool complete = false);
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_; }
  const std::string& id() const { return id_; }
  Object* target() const { return target_.get(); }

  // Advances by dt seconds; false once finished.
  bool Advance(float dt);

 private:
  void Apply(float rawProgress);
  Ref<Object> target_;
  bool hasTarget_;
  float duration_;
  Begin begin_;
  std::function<void(float)> apply_;
  Ease ease_ = Ease::OutQuad;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  float delay_ = 0;
  float elapsed_ = 0;
  int completedLoops_ = 0;
  bool started_ = false;
  bool paused_ = false;
  bool killed_ = false;
  std::function<void()> onComplete_;
  std::string id_;
};

using TweenRef = std::shared_ptr<Tween>;

class Tweens {
 public:
  // The runtime's tween service (created on first use).
  static Tweens& Get();

  TweenRef Add(TweenRef t);
  // Tweens a float from its current value (read when the tween starts) to `to`.
  TweenRef To(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
  TweenRef ToVec3(Ref<Object> target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration);
  void Kill(Object* target, bool complete = false);
  void KillById(const std::string& id, bool complete = false);
  std::size_t ActiveCount() const;
  void Update(float dt);

 private:
  std::vector<TweenRef> tweens_;
  std::uint64_t createdFrame_ = 0;
  struct Pending { TweenRef t; std::uint64_t frame; };
  std::vector<Pending> fresh_;
};

// Fades the group's opacity to `to`.
TweenRef DoFade(CanvasGroup& group, float to, float duration);
// Moves by `delta` in local space, relative to where the move starts.
TweenRef DoLocalMoveBy(Transform& transform, Vec3 delta, float duration);
// Opacity of any widget exposed through get/set (for blinking and pulsing loops).
TweenRef DoAlpha(Ref<Object> target, std::function<float()> get, std::function<void(float)> set, float to, float duration);

// A prepared tween animation set up with the scene and started by reference.
class TweenAnimation : public Component {
 public:
  enum class Kind { Fade, MoveBy, Scale, Rotate };
  Kind kind = Kind::Fade;
  float duration = 1;
  float endValue = 0;  // Fade: target opacity
  Vec3 endVector{};    // MoveBy: delta; Scale: target scale; Rotate: turn in degrees
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  bool autoPlay = false;
  std::string id;
  std::function<void()> onComplete;

  void Start() override;
  void DOPlay();
  void DORestart();
  void DOKill();
  bool IsPlaying() const { return tween_ && tween_->IsPlaying(); }

 private:
  TweenRef tween_;
};

}  // namespace rt
