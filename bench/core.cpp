// Per-frame costs of the runtime core: component callbacks and routine resumes.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

class Spinner : public engine::Component {
 public:
  void update() override { angle += 1.0f; }
  float angle = 0;
};

engine::Routine idle() {
  while (true) co_await engine::nextFrame();
}

// One frame of 1 000 components with an update hook; reported per component.
void BM_UpdateCallbacks(benchmark::State& state) {
  engine::World w;
  for (int i = 0; i < 1000; ++i) w.createObject("o").addComponent<Spinner>();
  w.time().fixedDeltaTime = 1e9;  // no fixed steps: measure the update pass
  w.step(0);
  for (auto _ : state) w.step(0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateCallbacks);

// One frame resuming 1 000 routines waiting for the next frame; reported per routine.
void BM_RoutineResumes(benchmark::State& state) {
  engine::World w;
  auto& host = w.createObject("host").addComponent<Spinner>();
  for (int i = 0; i < 1000; ++i) host.startRoutine(idle());
  w.time().fixedDeltaTime = 1e9;
  w.step(0);
  for (auto _ : state) w.step(0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResumes);

}  // namespace

BENCHMARK_MAIN();
