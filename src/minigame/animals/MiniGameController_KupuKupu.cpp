/*
 * Runs the butterfly through a round: Init schedules its arrival during the intro, SpawnKupuKupu
 * places it and holds it still, and StartPlay lets it move. From then on the butterfly drives the
 * controller through three listeners, whose handlers change the score, the time or the lives.
 */
#include "minigame/animals/MiniGameController_KupuKupu.h"

#include "minigame/animals/KupuKupu.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Trace.h"

namespace {
constexpr float kKupuKupuAppearsAfter = 3.0f;  // seconds into the intro
constexpr int kCoinScore = 10, kPemoScore = 500;
constexpr float kCoinBonusSeconds = 1.0f;
}  // namespace

void MiniGameController_KupuKupu::Awake() {
  MiniGameAnimalController::Awake();
  OfferOperation("SpawnKupuKupu", [this] { SpawnKupuKupu(); });
  OfferOperation("StartPlay", [this] { StartPlay(); });
  OfferOperation("EndGame", [this] { EndGame(); });
}

rt::Routine MiniGameController_KupuKupu::SpawnKupuKupuAfterIntro() {
  co_await rt::WaitSeconds(kKupuKupuAppearsAfter);
  SpawnKupuKupu();
}

void MiniGameController_KupuKupu::Init() {
  StartCoroutine(SpawnKupuKupuAfterIntro());
  MiniGameAnimalController::Init();
}

void MiniGameController_KupuKupu::SpawnKupuKupu() {
  if (!kupuKupuTemplate) return;
  const rt::Vec3 at = playerStartPos ? playerStartPos->position() : rt::Vec3{};
  auto& o = rt::Engine::Get().pool().Spawn(*kupuKupuTemplate, at, rt::Quat::Identity(), gameTransform);
  KupuKupu* kupu = o.GetComponent<KupuKupu>();
  // Stored before the null check, so a copy without the component also clears the reference to an
  // earlier butterfly.
  _currentKupuKupu = kupu;
  rt::Trace::Emit("kupukupu_placed", {{"x", at.x}, {"y", at.y}});
  if (!kupu) return;
  // StartPlay releases only a butterfly that already exists, so the spawn has to come before it.
  kupu->ToggleMove(false);
  // The butterfly holds the listeners, so each one checks that this controller still exists before
  // calling it.
  rt::Ref<MiniGameController_KupuKupu> self(this);
  kupu->AddObstacleListener([self] {
    if (self) self->onKupuKupuHitEnemy();
  });
  kupu->AddCoinListener([self] {
    if (self) self->onKupuKupuHitCoin();
  });
  kupu->AddHitPemoListener([self] {
    if (self) self->OnKupuKupuHitPemo();
  });
  kupu->SetTargetFollow(followTransform);
}

void MiniGameController_KupuKupu::StartPlay() {
  if (auto* kupu = _currentKupuKupu.get()) kupu->ToggleMove(true);
  MiniGameAnimalController::StartPlay();
}

void MiniGameController_KupuKupu::onKupuKupuHitCoin() {
  rt::Trace::Emit("coin_collected");
  onGetBiscuitEvent.Invoke();
  UpdateScore(kCoinScore);
  AddBonusTime(kCoinBonusSeconds);
}

void MiniGameController_KupuKupu::onKupuKupuHitEnemy() {
  rt::Trace::Emit("obstacle_hit");
  onGetObstacleEvent.Invoke();
  UpdateLife(-1);
}

void MiniGameController_KupuKupu::OnKupuKupuHitPemo() {
  rt::Trace::Emit("pemo_collected");
  onGetPemoEvent.Invoke();
  UpdateScore(kPemoScore);
}
