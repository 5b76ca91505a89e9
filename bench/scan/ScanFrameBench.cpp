// A frame of the scan scene in a window: the camera picture (a synthetic camera filming three
// cards over a sample photograph at 30 frames a second, tracked on the tracker's worker) and
// the three characters standing on the cards. Reports the whole frame's time on the main
// thread and its drawing part, with the renderer SDL picks (run it under xvfb-run to get the
// X11 one; without a display it uses the offscreen driver) and with SDL's software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/capture/CameraSource.h"
#include "platform/imagetarget/TargetDatabase.h"
#include "platform/mesh/Model.h"
#include "platform/render/DrawList.h"
#include "platform/render/Screen.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/tracking/ImageTargetBehaviour.h"
#include "platform/tracking/ImageTargetService.h"
#include "scenes/AllScenes.h"
#include "scenes/scan/ScanScene.h"

namespace {

const bool kDisplay = [] {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return true;
}();

const std::string kAssets = GLINTMASK_ASSET_DIR;
const char* kCards[] = {"ANIMAL_BEBEK_1", "FLAVOR_KEJU_1", "ANIMAL_GAJAH_1"};

// Three cards lying on a table, seen from above at an angle, side by side.
std::unique_ptr<rt::CameraSource> ThreeCards(std::string& error) {
  rt::SyntheticScene scene;
  scene.background = rt::LoadPictureFrame("/usr/share/doc/opencv-doc/examples/data/fruits.jpg", &error);
  if (scene.background.Empty()) return nullptr;
  scene.intrinsics = rt::CameraIntrinsics::FromFieldOfView(scene.background.width, scene.background.height, 60);
  scene.frameCount = 1000000;
  scene.fps = 30;
  std::vector<rt::SyntheticCard> cards;
  const double xs[] = {-0.07, 0.0, 0.07};
  for (int i = 0; i < 3; ++i) {
    rt::SyntheticCard card;
    card.picture = rt::LoadPictureFrame(kAssets + "/targets/" + kCards[i] + ".png", &error);
    if (card.picture.Empty()) return nullptr;
    double height = 0.063 * card.picture.height / card.picture.width;
    double tilt = -40 * M_PI / 180;  // the card's top edge leans away
    rt::Pose3 pose = rt::Pose3::FromRotationVector({tilt, 0, 0.1 * (i - 1)}, {xs[i], 0.01, 0.24});
    card.corners = rt::ProjectCardCorners(scene.intrinsics, pose, 0.063, height);
    cards.push_back(std::move(card));
  }
  scene.cardsAt = [cards](std::int64_t) { return cards; };
  return rt::OpenSyntheticSource(std::move(scene));
}

int FoundTargets() {
  int n = 0;
  rt::Scene* scene = rt::Engine::Get().scenes().GetSceneByName(scenes::kScanScene);
  if (!scene) return 0;
  for (auto& obj : scene->objects())
    if (auto* t = obj->GetComponent<rt::ImageTargetBehaviour>(); t && rt::IsFound(t->status())) ++n;
  return n;
}

void BM_ScanFrameWithThreeCharacters(benchmark::State& state) {
  const bool software = state.range(0) != 0;
  if (software)
    setenv("SDL_RENDER_DRIVER", "software", 1);
  else
    unsetenv("SDL_RENDER_DRIVER");
  rt::Log::SetEcho(false);
  rt::Engine engine;
  rt::RenderSettings settings;
  settings.vsync = false;          // measure the work, not the refresh
  settings.waitForDrawing = true;  // an offscreen window is never shown: make it draw
  std::string error;
  auto display = rt::OpenWindowDisplay(settings, error);
  if (!display) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::string label = display->name() + " on " + (std::getenv("DISPLAY") ? "x11" : "offscreen");
  auto& screen = rt::Screen::Install(engine, settings, std::move(display));
  rt::SetModelDirectory(kAssets);
  auto source = ThreeCards(error);
  auto database = rt::TargetDatabase::Load(kAssets + "/targets", &error);
  if (!source || !database) {
    state.SkipWithError(error.c_str());
    return;
  }
  rt::ImageTargetService::Install(engine, std::move(source), std::move(*database), rt::ImageTargetSetup{});
  scenes::RegisterAllScenes(engine.scenes());
  engine.scenes().LoadScene(scenes::kScanScene);
  // Until the three cards are tracked and their characters have appeared.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (FoundTargets() < 3 && std::chrono::steady_clock::now() < until) {
    engine.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (FoundTargets() < 3) {
    state.SkipWithError("the three cards were not found");
    return;
  }
  for (int i = 0; i < 90; ++i) engine.Step(1.0f / 60);

  double drawMs = 0, frameMs = 0;
  std::size_t triangles = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.Step(1.0f / 60);
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    drawMs += screen.layoutMilliseconds() + screen.drawMilliseconds();
    triangles += screen.lastFrame().triangleCount;
  }
  const double frames = double(state.iterations());
  state.SetLabel(label);
  state.counters["frame_ms"] = frameMs / frames;
  state.counters["draw_ms"] = drawMs / frames;
  state.counters["budget_share"] = frameMs / frames / (1000.0 / 60);  // of a 60 fps frame
  state.counters["triangles"] = double(triangles) / frames;
  state.counters["found"] = FoundTargets();
}

}  // namespace

BENCHMARK(BM_ScanFrameWithThreeCharacters)
    ->ArgNames({"software"})
    ->Args({0})
    ->Args({1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();
