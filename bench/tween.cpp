// Per-frame cost of the tween system.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace {

// One frame of 1 000 endless scale tweens, each on its own transform; reported per tween.
void BM_TweenSteps(benchmark::State& state) {
  engine::World w;
  auto& tweens = w.addSystem<engine::TweenSystem>(w);
  w.time().fixedDeltaTime = 1e9;  // no fixed steps: measure the tween phase
  for (int i = 0; i < 1000; ++i) {
    auto& o = w.createObject("o");
    tweens.scale(o.transform(), 1.1f, 0.25 + i * 1e-4)
        .setEase(engine::Ease::InOutSine)
        .setLoops(-1, engine::LoopType::Yoyo);
  }
  w.step(1.0 / 60);
  for (auto _ : state) w.step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TweenSteps);

// The same inside 250 sequences of four tweens (fade, scale, move, interval, callback).
void BM_SequenceSteps(benchmark::State& state) {
  engine::World w;
  auto& tweens = w.addSystem<engine::TweenSystem>(w);
  w.time().fixedDeltaTime = 1e9;
  int calls = 0;
  for (int i = 0; i < 250; ++i) {
    auto& o = w.createObject("o");
    float v = 0;
    tweens.sequence()
        .append(tweens.scale(o.transform(), 1.2f, 0.3))
        .join(tweens.value(0, 1, 0.3, [v](float x) mutable { v = x; }))
        .append(tweens.localMove(o.transform(), {1, 2, 3}, 0.5))
        .appendInterval(0.2)
        .appendCallback([&calls] { ++calls; })
        .append(tweens.scale(o.transform(), 1.0f, 0.3))
        .setLoops(-1, engine::LoopType::Yoyo);
  }
  w.step(1.0 / 60);
  for (auto _ : state) w.step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SequenceSteps);

}  // namespace

BENCHMARK_MAIN();
