// Face tracker speed at 640x480 on camera-like frames of sample photographs: a frame of a
// face already followed, a full detection of a face, and a search of a frame with no face.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "FaceSet.h"
#include "platform/face/FaceTracker.h"
#include "platform/face/FaceTrackerService.h"

namespace {

std::unique_ptr<rt::FaceTracker> MakeTracker() {
  std::string error;
  auto t = rt::FaceTracker::Create(rt::FaceTracker::DefaultModelPath(), error);
  if (!t) std::fprintf(stderr, "%s\n", error.c_str());
  return t;
}

// A clip of each face photo, moving, turning and degraded as in the accuracy set.
const std::vector<facetest::SetFrame>& Clip(int face) {
  static std::vector<std::vector<facetest::SetFrame>> clips;
  if (clips.empty()) {
    facetest::FaceSet set;
    set.Plan(1, 60, 1, 5);
    clips.resize(std::size_t(set.faceCount()));
    for (int k = 0; k < set.size(); ++k) {
      auto f = set.Frame(k);
      if (f.hasFace) clips[std::size_t(f.source)].push_back(std::move(f));
    }
  }
  return clips[std::size_t(face)];
}

void BM_TrackedFrame(benchmark::State& state) {
  auto tracker = MakeTracker();
  const auto& clip = Clip(int(state.range(0)));
  // Played forwards and back, so the face never jumps.
  std::size_t k = 0;
  int dir = 1;
  double t = 0;
  int lost = 0;
  for (auto _ : state) {
    auto img = clip[k].image;  // the copy stands in for the camera's new frame
    img.timestamp = t;
    t += 1.0 / 30;
    benchmark::DoNotOptimize(tracker->Process(img));
    if (tracker->lastStep() != rt::FaceTracker::Step::Tracked) ++lost;
    if ((k == 0 && dir < 0) || k + 1 == clip.size()) dir = -dir;
    k = std::size_t(int(k) + dir);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["not_tracked"] = lost;
}
BENCHMARK(BM_TrackedFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FullDetection(benchmark::State& state) {
  auto tracker = MakeTracker();
  std::vector<facetest::SetFrame> clip;
  for (int face = 0; face < 3; ++face) clip.insert(clip.end(), Clip(face).begin(), Clip(face).end());
  std::size_t k = 0;
  int missed = 0;
  for (auto _ : state) {
    tracker->Reset();
    benchmark::DoNotOptimize(tracker->Process(clip[k].image));
    if (tracker->lastStep() != rt::FaceTracker::Step::Detected) ++missed;
    k = (k + 7) % clip.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["missed"] = missed;
}
BENCHMARK(BM_FullDetection)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SearchWithoutFace(benchmark::State& state) {
  auto tracker = MakeTracker();
  facetest::FaceSet set;
  std::vector<facetest::SetFrame> empty;
  for (int b = 0; b < set.backgroundCount(); ++b) empty.push_back(set.Render(-1, b, {}, {}));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tracker->Process(empty[k].image));
    k = (k + 1) % empty.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SearchWithoutFace)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The frame loop's share while the service's worker tracks a face from a video played in
// real time: the time of the service's start-of-frame step (taking the newest frame to the
// worker, refreshing the preview picture, publishing the newest result) in frames paced at
// 60 per second. The worker's own time per camera frame is reported beside it.
void BM_FrameLoopWhileWorkerRuns(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("glintmask_face_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto video = (dir / "sway.avi").string();
  {
    facetest::FaceSet set;
    std::vector<facetest::SetFrame> frames;
    for (int k = 0; k < 300; ++k) {
      facetest::Placement p;
      p.x = float(320 + 150 * std::sin(2 * 3.14159265 * k / 150.0));
      frames.push_back(set.Render(k / 100, 2, p, {0.8f, 3, 1, 0, 0}));
    }
    if (!facetest::WriteVideo(video, frames, 30)) {
      state.SkipWithError("cannot write the video");
      return;
    }
  }
  rt::FaceTrackerService service;
  service.SetCameraChoice({video, /*fixedDt=*/false, 30});
  service.SetPreviewStarted([](std::shared_ptr<const rt::Texture>, int) {});
  if (service.Initialize() < 0 || !service.SetupCamera(640, 480, 30, true)) {
    state.SkipWithError("face tracker did not start");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(16667);
  auto next = Clock::now();
  double workerMs = 0;
  std::int64_t results = 0, last = -1, foundFrames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    service.BeginFrame(0);
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    const auto& snap = service.Snapshot();
    if (snap.frameIndex != last) {
      last = snap.frameIndex;
      workerMs += snap.milliseconds;
      ++results;
      foundFrames += snap.found ? 1 : 0;
    }
    next += period;
    std::this_thread::sleep_until(next);
  }
  service.Shutdown();
  state.counters["worker_ms"] = results ? workerMs / double(results) : 0;
  state.counters["results"] = double(results);
  state.counters["found"] = double(foundFrames);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FrameLoopWhileWorkerRuns)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(480);

}  // namespace
