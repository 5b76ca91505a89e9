// One whole flavour game per iteration (intro, play, bonuses and the seconds the game adds),
// played by its bot at fixed 1/60 s frames with real 3D physics (Bullet), as fast as the
// machine allows.
//   game_s_per_wall_s: game seconds simulated per wall-clock second (target: 500 or more)
//   bodies_at_end: 3D bodies in the world when the game ends (biscuits out, the character)
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/bodies3d/Physics3DService.h"
#include "platform/runtime/HeadlessDriver.h"
#include "scenes/animalkit/AnimalBot.h"
#include "scenes/coinrasa/CoinRasaScene.h"

namespace {

void BM_CoinRasaFullGame(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0, frames = 0, bodies = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rt::Engine engine;
    rt::HeadlessDriver driver(engine);
    engine.random().Seed(7);
    scenes::RegisterCoinRasaScene(engine.scenes());
    engine.scenes().LoadScene(scenes::kCoinRasaScene);
    driver.Step();
    scenes::AttachCoinRasaBot(engine);
    if (!driver.RunUntil([&] { return scenes::AnimalGameOver(engine, scenes::kCoinRasaScene); }, 3600))
      state.SkipWithError("no end");
    if (auto* physics = rt::Physics3DService::Find()) bodies += physics->world().BodyCount();
    gameSeconds += engine.time();
    frames += double(engine.frameCount());
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double n = double(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s"] = gameSeconds / n;
  state.counters["us_per_frame"] = wallSeconds / frames * 1e6;
  state.counters["bodies_at_end"] = bodies / n;
}
BENCHMARK(BM_CoinRasaFullGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
