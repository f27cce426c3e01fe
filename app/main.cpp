// tiderun: until the game scene is assembled, a headless demonstration of the runtime: a scene
// of runners stepped at 60 frames per second on simulated clocks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/World.h"
#include "platform/headless/HeadlessHost.h"

namespace {

class Runner : public engine::Component {
 public:
  explicit Runner(float speed) : speed_(speed) {}
  void start() override { startRoutine(announce()); }
  void update() override {
    auto p = transform().position();
    p.x -= speed_ * static_cast<float>(world().time().deltaTime);
    transform().setPosition(p);
  }
  engine::Routine announce() {
    while (true) {
      co_await engine::waitSeconds(1.0);
      ++laps;
    }
  }
  int laps = 0;

 private:
  float speed_;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
  }
  engine::World world;
  world.scenes().registerScene(0, "Demo", [](engine::World&) {
    std::vector<engine::SceneManager::Step> steps;
    for (int i = 0; i < 5; ++i)
      steps.push_back([i](engine::World& w) {
        auto& o = w.createObject("Runner" + std::to_string(i));
        o.transform().setPosition({0, 0, 10.0f * i});
        o.addComponent<Runner>(4.0f + i);
      });
    return steps;
  });
  auto op = world.scenes().loadSceneAsync(0);
  platform::HeadlessHost host(world);
  auto t0 = std::chrono::steady_clock::now();
  auto frames = host.runSeconds(seconds);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("Tide Runner runtime demo: %lld frames, %.1f game seconds in %.3f s wall\n",
              static_cast<long long>(frames), world.time().time, wall);
  for (auto* r : world.findObjectsOfType<Runner>())
    std::printf("  %s ran to x = %.1f, %d seconds counted by its routine\n",
                r->gameObject().name().c_str(), r->transform().position().x, r->laps);
  return op && op->isDone ? 0 : 1;
}
