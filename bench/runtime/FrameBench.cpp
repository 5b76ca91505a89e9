// One frame of the runtime with N trivially updating components, against a bare loop that
// makes the same virtual calls on the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/runtime/Engine.h"

namespace {
class Counter : public rt::Component {
 public:
  std::uint64_t n = 0;
  void Update() override { ++n; }
};

void BM_RuntimeFrame(benchmark::State& state) {
  rt::Engine engine;
  engine.scenes().Register("S", [](rt::Scene&) {});
  engine.scenes().LoadScene("S");
  engine.Step(1.0f / 60);
  auto* scene = engine.scenes().GetSceneByName("S");
  std::vector<Counter*> counters;
  for (int i = 0; i < state.range(0); ++i) counters.push_back(&scene->CreateObject("o").AddComponent<Counter>());
  engine.Step(1.0f / 60);  // starts
  for (auto _ : state) engine.Step(1.0f / 60);
  if (!counters.empty()) benchmark::DoNotOptimize(counters.front()->n);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BareLoop(benchmark::State& state) {
  // The same components, called through the base class like the frame loop does.
  rt::Engine engine;
  engine.scenes().Register("S", [](rt::Scene&) {});
  engine.scenes().LoadScene("S");
  engine.Step(1.0f / 60);
  auto* scene = engine.scenes().GetSceneByName("S");
  std::vector<rt::Component*> list;
  for (int i = 0; i < state.range(0); ++i) list.push_back(&scene->CreateObject("o").AddComponent<Counter>());
  for (auto _ : state) {
    for (auto* c : list) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(BM_RuntimeFrame)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_BareLoop)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_MAIN();
