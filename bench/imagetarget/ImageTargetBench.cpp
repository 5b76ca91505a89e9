// Image-target tracker speed over the accuracy set's scenes (640x480, every card of the
// database): a full detection of a card not yet tracked, a frame in which the card is
// already tracked, and the main thread's cost per frame while detection runs on the worker.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

#include "CardScenes.h"
#include "platform/imagetarget/ImageTargetTracker.h"

namespace {

std::string CardDir() {
  if (const char* env = std::getenv("GLINTMASK_ASSET_DIR"); env && *env) return std::string(env) + "/targets";
  return std::string(GLINTMASK_ASSET_DIR) + "/targets";
}

struct Fixture {
  std::unique_ptr<cardscenes::SceneRenderer> renderer;
  std::vector<rt::CameraFrame> detectionFrames;         // one card each, never seen before
  std::vector<std::vector<rt::CameraFrame>> sequences;  // a card held in slowly moving view
  std::unique_ptr<rt::TargetDatabase> database;

  Fixture() {
    // Single-core figures: OpenCV's own threads would hide the cost of a frame.
    cv::setNumThreads(1);
    renderer = std::make_unique<cardscenes::SceneRenderer>(CardDir());
    const auto scenes = cardscenes::BuildTestSet(renderer->BackgroundCount(), renderer->CardNames().size(),
                                                 renderer->CardAspect());
    int taken = 0;
    for (std::size_t i = 0; i < scenes.size(); i += 9) {
      if (!scenes[i].hasCard) continue;
      detectionFrames.push_back(renderer->Render(scenes[i]).frame);
      ++taken;
    }
    for (std::size_t i = 0, made = 0; i < scenes.size() && made < 8; i += 37) {
      if (scenes[i].condition != "mixed") continue;
      std::vector<rt::CameraFrame> frames;
      for (int k = 0; k < 30; ++k) {
        cardscenes::Scene s = scenes[i];
        s.card.centreX += 0.0015 * k;
        s.card.inPlaneDegrees += 0.2 * k;
        s.seed += std::uint64_t(k);
        rt::CameraFrame f = renderer->Render(s).frame;
        f.index = k;
        f.timestamp = k / 30.0;
        frames.push_back(f);
      }
      sequences.push_back(std::move(frames));
      ++made;
    }
  }
  rt::TargetDatabase LoadDatabase() const {
    std::string error;
    auto db = rt::TargetDatabase::Load(CardDir(), &error);
    if (!db) std::abort();
    return std::move(*db);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_FullDetection(benchmark::State& state) {
  Fixture& f = Shared();
  rt::ImageTargetTracker tracker(f.LoadDatabase(), cardscenes::TestCamera());
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    tracker.Reset();
    rt::CameraFrame frame = f.detectionFrames[i % f.detectionFrames.size()];
    frame.index = std::int64_t(i);
    const rt::TrackerSnapshot s = tracker.ProcessFrame(frame);
    for (const auto& t : s.targets) found += rt::IsFound(t.status) ? 1 : 0;
    ++i;
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["found_share"] = double(found) / double(std::max<std::size_t>(1, i));
  state.counters["targets"] = double(tracker.Database().Size());
}
BENCHMARK(BM_FullDetection)->Unit(benchmark::kMillisecond)->MinTime(5);

// Frames 1..29 of each sequence, after frame 0 found the card. redetect = 0 leaves out the
// periodic look for further cards; 1 keeps it (the tracker's default).
void BM_TrackedFrame(benchmark::State& state) {
  Fixture& f = Shared();
  rt::TrackerSettings settings;
  if (state.range(0) == 0) settings.redetectEveryFrames = 1 << 30;
  rt::ImageTargetTracker tracker(f.LoadDatabase(), cardscenes::TestCamera(), settings);
  std::size_t seq = 0, k = 1, tracked = 0, frames = 0, detections = 0, followedOnly = 0;
  double followedMs = 0;
  auto startSequence = [&] {
    tracker.Reset();
    tracker.ProcessFrame(f.sequences[seq][0]);
  };
  startSequence();
  for (auto _ : state) {
    const rt::TrackerSnapshot s = tracker.ProcessFrame(f.sequences[seq][k]);
    ++frames;
    detections += s.detectionRan ? 1 : 0;
    if (!s.detectionRan) {
      followedMs += s.milliseconds;
      ++followedOnly;
    }
    for (const auto& t : s.targets) tracked += t.status == rt::TargetStatus::Tracked ? 1 : 0;
    if (++k == f.sequences[seq].size()) {
      state.PauseTiming();
      seq = (seq + 1) % f.sequences.size();
      k = 1;
      startSequence();
      state.ResumeTiming();
    }
  }
  state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["tracked_share"] = double(tracked) / double(std::max<std::size_t>(1, frames));
  state.counters["detection_share"] = double(detections) / double(std::max<std::size_t>(1, frames));
  // The tracker's own timing of the frames in which no detection ran.
  state.counters["followed_frame_ms"] = followedMs / double(std::max<std::size_t>(1, followedOnly));
}
BENCHMARK(BM_TrackedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5);

// What the frame loop pays per frame while the worker detects: hand over the newest frame,
// publish results, read the snapshot.
void BM_FrameLoopWhileDetecting(benchmark::State& state) {
  Fixture& f = Shared();
  rt::ImageTargetTracker tracker(f.LoadDatabase(), cardscenes::TestCamera());
  int changes = 0;
  for (const auto& t : tracker.Database().Targets())
    tracker.RegisterStatusHandler(t.name, [&](rt::TargetStatus, rt::TargetStatus) { ++changes; });
  tracker.StartWorker();
  std::size_t i = 0;
  double seen = 0;
  for (auto _ : state) {
    rt::CameraFrame frame = f.detectionFrames[i % f.detectionFrames.size()];
    frame.index = std::int64_t(i);
    frame.timestamp = double(i);  // far apart, so every frame is a fresh detection
    tracker.PublishResults();
    tracker.Submit(frame);
    seen += double(tracker.Snapshot().targets.size());
    ++i;
  }
  tracker.StopWorker();
  benchmark::DoNotOptimize(seen);
  state.counters["status_changes"] = changes;
}
BENCHMARK(BM_FrameLoopWhileDetecting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
