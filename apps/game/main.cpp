// The game executable: parses the command line, registers the scenes, and runs the game loop.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <thread>

#include "GameOptions.h"
#include "minigame/EventController.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Trace.h"
#include "scenes/AllScenes.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// Records the shell's notable events in the trace.
struct TraceRecorder {
  void OnLoadingComplete() { rt::Trace::Emit("loading_complete"); }
};
}  // namespace

int main(int argc, char** argv) {
  auto parsed = ParseGameOptions(argc, argv);
  if (!parsed.options) {
    (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << "\n";
    return parsed.exitCode;
  }
  const GameOptions& options = *parsed.options;

  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "glintmask: cannot create data directory '" << options.dataDir << "': " << ec.message() << "\n";
    return 2;
  }
  if (!options.trace.empty() && !rt::Trace::Open(options.trace)) {
    std::cerr << "glintmask: cannot open trace file '" << options.trace << "'\n";
    return 2;
  }

  rt::Log::SetEcho(true);
  rt::Engine engine;
  if (options.seed)
    engine.random().Seed(*options.seed);
  else
    engine.random().Seed(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));

  auto& scenes = engine.scenes();
  scenes::RegisterAllScenes(scenes);
  if (!scenes.HasScene(options.scene)) {
    std::cerr << "glintmask: unknown scene '" << options.scene << "'; known scenes:";
    for (auto& n : scenes.RegisteredNames()) std::cerr << " " << n;
    std::cerr << "\n";
    return 2;
  }

  scenes.sceneLoaded.AddListener([](const rt::SceneInfo& s) { rt::Trace::Emit("scene_loaded", {{"scene", s.name}}); });
  scenes.sceneUnloaded.AddListener([](const rt::SceneInfo& s) { rt::Trace::Emit("scene_unloaded", {{"scene", s.name}}); });
  TraceRecorder recorder;
  EventController::OnLoadingCompleteEvent.Subscribe(&recorder, &TraceRecorder::OnLoadingComplete);

  if (!options.headless)
    std::cerr << "glintmask: this build has no window front end yet; running without a window\n";

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  scenes.LoadScene(options.scene);
  constexpr float kFrame = 1.0f / 60.0f;
  auto last = std::chrono::steady_clock::now();
  std::int64_t frames = 0;
  while (!g_stop && !engine.QuitRequested()) {
    float dt = kFrame;
    if (!options.fixedDt) {
      auto now = std::chrono::steady_clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    engine.Step(dt);
    ++frames;
    if (options.frames > 0 && frames >= options.frames) break;
    if (options.seconds > 0 && engine.time() + 1e-9 >= options.seconds) break;
    if (!options.fixedDt || !options.headless) {
      auto next = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(kFrame));
      std::this_thread::sleep_until(next);
    }
  }
  EventController::OnLoadingCompleteEvent.Unsubscribe(&recorder, &TraceRecorder::OnLoadingComplete);
  engine.Shutdown();
  rt::Trace::Close();
  return 0;
}
