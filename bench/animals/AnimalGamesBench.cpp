// One whole animal game per iteration (intro, play and the seconds the game adds), played by
// its bot at fixed 1/60 s frames with real physics, as fast as the machine allows.
//   game_s_per_wall_s: game seconds simulated per wall-clock second (target: 1000 or more)
//   physics_us_per_frame: world steps with their transform syncs
//   game_us_per_frame: everything else in a frame (components, contacts, timers, the bot)
//   physics_share: the physics' part of the wall time
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/bodies/Physics2DService.h"
#include "platform/runtime/HeadlessDriver.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/bebek/BebekScene.h"
#include "scenes/gajah/GajahScene.h"
#include "scenes/kurakura/KuraKuraScene.h"
#include "scenes/ikan/IkanScene.h"
#include "scenes/kupukupu/KupuKupuScene.h"

namespace {

void FullGame(benchmark::State& state, void (*registerScene)(rt::SceneManager&), const char* sceneName,
              void (*attachBot)(rt::Engine&), std::uint64_t seed = 7) {
  double gameSeconds = 0, wallSeconds = 0, physicsSeconds = 0;
  double frames = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(seed);
    registerScene(engine.scenes());
    engine.scenes().LoadScene(sceneName);
    driver.Step();
    attachBot(engine);
    if (!driver.RunUntil([&] { return scenes::AnimalGameOver(engine, sceneName); }, 3600)) state.SkipWithError("no end");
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

void BM_KuraKuraFullGame(benchmark::State& state) {
  FullGame(state, scenes::RegisterKuraKuraScene, scenes::kKuraKuraScene, scenes::AttachKuraKuraBot, 1);
}

void BM_BebekFullGame(benchmark::State& state) {
  FullGame(state, scenes::RegisterBebekScene, scenes::kBebekScene, scenes::AttachBebekBot);
}
void BM_GajahFullGame(benchmark::State& state) {
  FullGame(state, scenes::RegisterGajahScene, scenes::kGajahScene, scenes::AttachGajahBot);
}
void BM_IkanFullGame(benchmark::State& state) {
  FullGame(state, scenes::RegisterIkanScene, scenes::kIkanScene, scenes::AttachIkanBot);
}
void BM_KupuKupuFullGame(benchmark::State& state) {
  FullGame(state, scenes::RegisterKupuKupuScene, scenes::kKupuKupuScene, scenes::AttachKupuKupuBot);
}
BENCHMARK(BM_KuraKuraFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BebekFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GajahFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IkanFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KupuKupuFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
