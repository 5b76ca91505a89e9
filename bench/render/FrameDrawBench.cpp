// A frame of the turtle game in a window on SDL's offscreen video driver, with 500 extra
// pooled sprites on screen: the whole frame's time, and the share of it spent drawing
// (laying the frame out, issuing the draw calls and presenting). Run once with SDL's default
// renderer and once with its software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/AllScenes.h"
#include "scenes/kurakura/KuraKuraScene.h"

namespace {

const bool kOffscreen = [] { return setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

void BM_TurtleFrameWithExtraSprites(benchmark::State& state) {
  const int extra = int(state.range(0));
  const bool software = state.range(1) != 0;
  if (software)
    setenv("SDL_RENDER_DRIVER", "software", 1);
  else
    unsetenv("SDL_RENDER_DRIVER");
  rt::Engine engine;
  engine.random().Seed(1);
  rt::RenderSettings settings;
  settings.vsync = false;          // measure the work, not the refresh
  settings.waitForDrawing = true;  // the offscreen window is never shown: make it draw
  std::string error;
  auto display = rt::OpenWindowDisplay(settings, error);
  if (!display) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.SetLabel(display->name());
  auto& screen = rt::Screen::Install(engine, settings, std::move(display));
  scenes::RegisterAllScenes(engine.scenes());
  engine.scenes().LoadScene(scenes::kKuraKuraScene);
  for (int i = 0; i < 200; ++i) engine.Step(1.0f / 60);  // past the intro's ball placement

  // Coins spread over the field (9 x 16 world units), each a pooled copy.
  rt::Prefab coin("BenchCoin", [](rt::GameObject& o) {
    auto& s = o.AddComponent<rt::SpriteRenderer>();
    s.sprite = "coin";
    s.size = {0.8f, 0.8f};
  });
  for (int i = 0; i < extra; ++i)
    engine.pool().Spawn(coin, {-4.2f + 8.4f * float(i % 25) / 24, -7.5f + 15 * float(i / 25) / 19, 0});
  engine.Step(1.0f / 60);

  double drawMs = 0, frameMs = 0, layoutMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.Step(1.0f / 60);
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    drawMs += screen.layoutMilliseconds() + screen.drawMilliseconds();
    layoutMs += screen.layoutMilliseconds();
  }
  const double frames = double(state.iterations());
  state.counters["frame_ms"] = frameMs / frames;
  state.counters["draw_ms"] = drawMs / frames;
  state.counters["draw_share"] = frameMs > 0 ? drawMs / frameMs : 0;
  state.counters["layout_ms"] = layoutMs / frames;  // part of draw_ms: building the draw list
  state.counters["items"] = double(screen.lastFrame().items.size());
}

}  // namespace

BENCHMARK(BM_TurtleFrameWithExtraSprites)
    ->ArgNames({"extra", "software"})
    ->Args({0, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
  rt::Log::SetEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
