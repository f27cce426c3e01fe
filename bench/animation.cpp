// Per-frame cost of animation: 200 animators, each sweeping a child and pulsing its own scale on
// a looping clip with two events.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace {

class Counter : public engine::Component, public engine::AnimationEventReceiver {
 public:
  bool onAnimationEvent(const std::string&) override {
    ++count;
    return true;
  }
  long count = 0;
};

std::shared_ptr<engine::AnimationClip> sweepClip() {
  auto clip = std::make_shared<engine::AnimationClip>("waves", 2.0f, true);
  clip->addTrack("Sweep", engine::AnimatedProperty::Position,
                 {{0.0f, {0, 0, 0}}, {1.0f, {-150, 2, 0}}, {2.0f, {-320, 0, 0}}});
  clip->addTrack("", engine::AnimatedProperty::Scale,
                 {{0.0f, {1, 1, 1}}, {1.0f, {1, 4, 1}}, {2.0f, {1, 1, 1}}});
  clip->addEvent(0.5f, "ShakeCam");
  clip->addEvent(2.0f, "OnEndWave");
  return clip;
}

// One frame (1/60 s) of a world whose only work is 200 playing animators; items = animators.
void BM_Step200Animators(benchmark::State& state) {
  engine::World w;
  w.time().fixedDeltaTime = 1e9;  // no fixed steps: measure the animation pass
  w.addSystem<engine::AnimationSystem>();
  auto clip = sweepClip();
  std::vector<Counter*> counters;
  for (int i = 0; i < 200; ++i) {
    auto& o = w.createObject("map");
    w.createObject("Sweep", &o.transform());
    counters.push_back(&o.addComponent<Counter>());
    auto& a = o.addComponent<engine::Animator>();
    a.addState("waves", clip);
    a.play("waves", static_cast<float>(i) / 200.0f);  // spread the events over the frames
  }
  w.step(1.0 / 60);
  for (auto _ : state) w.step(1.0 / 60);
  long events = 0;
  for (Counter* c : counters) events += c->count;
  state.SetItemsProcessed(state.iterations() * 200);
  state.counters["events/frame"] =
      benchmark::Counter(static_cast<double>(events) / (state.iterations() + 1));
}
BENCHMARK(BM_Step200Animators);

}  // namespace
BENCHMARK_MAIN();
