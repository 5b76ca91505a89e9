// One whole turtle game (intro, 60 s of play and the seconds its coins add), played by the
// bot at fixed 1/60 s frames with real physics, as fast as the machine allows.
//   game_s_per_wall_s: game seconds simulated per wall-clock second (target: 200 or more)
//   physics_us_per_frame: world steps with their transform syncs
//   game_us_per_frame: everything else in a frame (components, contacts, timers, tweens)
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/bodies/Physics2DService.h"
#include "platform/runtime/HeadlessDriver.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

void BM_KuraKuraFullGame(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0, physicsSeconds = 0;
  double frames = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(1);
    scenes::RegisterKuraKuraScene(engine.scenes());
    engine.scenes().LoadScene(scenes::kKuraKuraScene);
    driver.Step();
    scenes::AttachKuraKuraBot(engine);
    if (!driver.RunUntil([&] { return scenes::KuraKuraGameOver(engine); }, 600)) state.SkipWithError("no end");
    gameSeconds += engine.time();
    frames += double(engine.frameCount());
    if (auto* physics = rt::Physics2DService::Find()) physicsSeconds += physics->stepSeconds();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s"] = gameSeconds / double(state.iterations());
  state.counters["physics_us_per_frame"] = physicsSeconds / frames * 1e6;
  state.counters["game_us_per_frame"] = (wallSeconds - physicsSeconds) / frames * 1e6;
  state.counters["physics_share"] = physicsSeconds / wallSeconds;
}
BENCHMARK(BM_KuraKuraFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
