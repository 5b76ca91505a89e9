/*
 * Decides what happens when the duck touches a platform and returns used platforms to the pool. A
 * solid platform sets the duck's upward speed unless the duck is rising through it. A breaking
 * platform plays its animation once, and the end of that animation triggers Despawn. Since
 * platforms are reused, state that belongs to one use is set up in OnEnable, while Awake does the
 * work needed once per object.
 */
#include "minigame/animals/Platform.h"

#include "platform/bodies/Collider2D.h"
#include "platform/bodies/Rigidbody2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
// A duck moving up faster than this relative to a platform is passing through it.
constexpr float kMaxLandingRise = 1.5f;

// The break animation hands the platform back to the pool when it has played.
class ReturnAfterBreak : public rt::StateMachineBehaviour {
 public:
  explicit ReturnAfterBreak(Platform_False& platform) : platform_(&platform) {}
  void OnStateExit(rt::Animator&, const rt::AnimatorStateInfo&) override {
    if (platform_) platform_->Despawn();
  }

 private:
  // Checked before use, because the animator holds this behaviour and the platform may be gone
  // when the state ends.
  rt::Ref<Platform_False> platform_;
};
}  // namespace

void Platform::Awake() {
  OfferOperation("Despawn", [this] { Despawn(); });
}

void Platform_True::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }

void Platform_True::OnCollisionEnter2D(const rt::Collision2D& collision) {
  if (!collision.gameObject->CompareTag("Player") || !collision.rigidbody) return;
  // The collision is seen from the platform: the duck's own speed is the opposite.
  const float duckRise = -collision.relativeVelocity.y;
  // A relative y of -3 means the duck rises at 3, above 1.5, so it is ignored; a relative y of 4
  // means it falls at 4, so it bounces.
  if (duckRise > kMaxLandingRise) return;
  onAddJumpForceEvent.Invoke();
  rt::Vec2 v = collision.rigidbody->velocity();
  // The vertical speed is replaced, not added to, so a long fall and a short one bounce equally
  // high; the sideways speed is kept.
  collision.rigidbody->SetVelocity({v.x, jumpForce});
}

void Platform_Obstacle::OnEnable() {
  if (!obstacleTemplate) return;
  auto& o = rt::Engine::Get().pool().Spawn(*obstacleTemplate, transform().TransformPoint(obstacleLocalPosition),
                                           rt::Quat::Identity(), &transform());
  o.transform().SetLocalPosition(obstacleLocalPosition);
}

void Platform_False::Awake() {
  Platform::Awake();
  if (!thisAnimator) thisAnimator = gameObject().GetComponent<rt::Animator>();
  // Added here and not in OnEnable, where each reuse would add one more.
  if (thisAnimator) thisAnimator->AddBehaviour("Break", std::make_shared<ReturnAfterBreak>(*this));
}

void Platform_False::OnEnable() {
  // A platform back from the pool was broken in its last use; without the reset it would never
  // break again.
  broken_ = false;
  if (thisAnimator) thisAnimator->Play("Idle");
}

void Platform_False::Despawn() { rt::Engine::Get().pool().Despawn(gameObject()); }

void Platform_False::OnCollisionEnter2D(const rt::Collision2D& collision) { Break(*collision.gameObject); }
void Platform_False::OnTriggerEnter2D(rt::Collider2D& other) { Break(other.gameObject()); }

void Platform_False::Break(rt::GameObject& other) {
  if (!other.CompareTag("Player") || !thisAnimator || broken_) return;  // breaks once
  broken_ = true;
  rt::Vec3 p = transform().position();
  rt::Trace::Emit("platform_broken", {{"x", p.x}, {"y", p.y}});
  thisAnimator->Play("Break");
}
