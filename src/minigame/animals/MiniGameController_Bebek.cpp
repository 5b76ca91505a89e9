/*
 * Keeps one duck in play through a loop of spawning, listening and respawning. Init schedules the
 * first duck, which cannot be steered until SetBebekMove is called; each spawn wires the duck's
 * events to the scoring and life handlers here. Landings update the remembered platform position,
 * and a death costs a life, detaches the old duck and schedules a new one that starts from that
 * position.
 */
#include "minigame/animals/MiniGameController_Bebek.h"

#include <cmath>

#include "minigame/animals/Bebek.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
constexpr float kFirstDuckAfter = 3.0f;  // seconds into the intro
constexpr float kComebackAfter = 1.0f;
constexpr float kSteerAfterComeback = 0.5f;
constexpr int kCoinScore = 10;
constexpr float kCoinBonusSeconds = 1.0f;
constexpr int kPemoScore = 500;

// The zero vector stands for "no platform landed on yet", so the test allows a small tolerance on
// each axis.
bool IsZero(rt::Vec3 v) { return std::fabs(v.x) <= 1e-5f && std::fabs(v.y) <= 1e-5f && std::fabs(v.z) <= 1e-5f; }
}  // namespace

void MiniGameController_Bebek::Init() {
  StartCoroutine(SpawnAfter(kFirstDuckAfter, false, 0));
  MiniGameAnimalController::Init();
}

void MiniGameController_Bebek::StartPlay() { MiniGameAnimalController::StartPlay(); }

rt::Routine MiniGameController_Bebek::SpawnAfter(float seconds, bool canMove, float delayMove) {
  co_await rt::WaitSeconds(seconds);
  SpawnBebek(canMove, delayMove);
}

rt::Routine MiniGameController_Bebek::MoveAfter(rt::Ref<Bebek> bebek, float seconds, bool canMove) {
  co_await rt::WaitSeconds(seconds);
  // The reference is tested after the wait because the duck may have gone in the meantime.
  if (bebek) bebek->ToggleMove(canMove);
}

void MiniGameController_Bebek::SpawnBebek(bool canMove, float delayMove) {
  if (!bebekTemplate) return;
  // The last landing wins, then the start marker, then the origin when no marker is set.
  rt::Vec3 at = !IsZero(lastJumpPlatformPosition) ? lastJumpPlatformPosition
                : playerStartPos                  ? playerStartPos->position()
                                                  : rt::Vec3{};
  rt::GameObject& o = bebekTemplate->Instantiate(gameObject().scene());
  o.transform().SetPosition(at);
  o.SetActive(true);
  Bebek* bebek = o.GetComponent<Bebek>();
  _currentBebek = bebek;
  rt::Trace::Emit("duck_spawned", {{"x", at.x}, {"y", at.y}});
  if (!bebek) return;
  bebek->SetFollowTransform(followTransform);
  // Steering is set after the wait even when `canMove` is false. A comeback duck appears 1 s after
  // the loss and becomes steerable 0.5 s later, 1.5 s in total.
  StartCoroutine(MoveAfter(bebek, delayMove, canMove));
  // The listeners hold a checked reference instead of a bare `this`, so an event arriving after
  // the controller is gone does nothing.
  rt::Ref<MiniGameController_Bebek> self(this);
  bebek->AddDeadListener([self] {
    if (self) self->OnBebekDead();
  });
  bebek->AddJumpPlatformListener([self](rt::GameObject* platform) {
    if (!self || !platform) return;
    // The position is stored by value, so the respawn point does not depend on the platform still
    // existing.
    self->lastJumpPlatformPosition = platform->transform().position();
    rt::Trace::Emit("platform_landed", {{"x", self->lastJumpPlatformPosition.x}, {"y", self->lastJumpPlatformPosition.y}});
  });
  bebek->AddCoinListener([self] {
    if (self) self->OnCoinCollected();
  });
  bebek->AddPemoCoinListener([self] {
    if (self) self->OnPemoCoinCollected();
  });
  bebek->AddCollideObstacleListener([self] {
    if (self) self->onBebekHitObstacle();
  });
}

void MiniGameController_Bebek::SetBebekMove() {
  if (auto* bebek = _currentBebek.get()) bebek->ToggleMove(true);
}

void MiniGameController_Bebek::OnCoinCollected() {
  rt::Trace::Emit("coin_collected");
  onGetBiscuitEvent.Invoke();
  UpdateScore(kCoinScore);
  AddBonusTime(kCoinBonusSeconds);
}

void MiniGameController_Bebek::OnPemoCoinCollected() {
  rt::Trace::Emit("pemo_collected");
  onGetBiscuitEvent.Invoke();
  // Worth 500 points but no bonus seconds, whereas a coin gives 10 points and 1 s.
  UpdateScore(kPemoScore);
}

void MiniGameController_Bebek::onBebekHitObstacle() {
  rt::Trace::Emit("obstacle_hit");
  onGetObstacleEvent.Invoke();
  UpdateLife(-1);
}

void MiniGameController_Bebek::OnBebekDead() {
  rt::Trace::Emit("duck_lost");
  onDeadEvent.Invoke();
  UpdateLife(-1);
  if (Bebek* bebek = _currentBebek.get()) {
    // Once detached, the lost duck can no longer score, cost another life or move the respawn
    // point while its successor is on the way.
    bebek->RemoveDeadListener();
    bebek->RemoveJumpPlatformListener();
    bebek->RemoveCoinListener();
    bebek->RemovePemoCoinListener();
    bebek->RemoveObstacleListener();
  }
  // The comeback does not look at the phase: after the last life a duck is still made.
  StartCoroutine(SpawnAfter(kComebackAfter, true, kSteerAfterComeback));
}
