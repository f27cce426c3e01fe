// tiderun: until the game scene is assembled, a headless demonstration of the runtime: a scene
// of runners stepped at 60 frames per second on simulated clocks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/headless/HeadlessHost.h"
#ifdef TIDE_HAVE_DESKTOP
#include "platform/desktop/DesktopHost.h"
#endif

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
  std::string screenshot, content = "content";
  int shotFrames = 30;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    if (a == "--frames" && i + 1 < argc) shotFrames = std::atoi(argv[++i]);
    if (a == "--content" && i + 1 < argc) content = argv[++i];
  }
  engine::World world;
  world.scenes().registerScene(0, "Demo", [](engine::World&) {
    std::vector<engine::SceneManager::Step> steps;
    for (int i = 0; i < 5; ++i)
      steps.push_back([i](engine::World& w) {
        auto& o = w.createObject("Runner" + std::to_string(i));
        o.transform().setPosition({0, 0, 10.0f * i});
        o.addComponent<Runner>(4.0f + i);
        o.addComponent<engine::ShapeRenderer>(engine::Shape::Capsule, glm::vec3(1, 2, 1),
                                              glm::vec4(0.9f, 0.3f + 0.1f * i, 0.2f, 1));
      });
    steps.push_back([](engine::World& w) {
      auto& root = w.createObject("Canvas");
      root.addComponent<engine::RectTransform>();
      root.addComponent<engine::Canvas>();
      auto& bar = w.createObject("Bar", &root.transform());
      auto& br = bar.addComponent<engine::RectTransform>();
      br.anchorMin = br.anchorMax = {0.5f, 0.0f};
      br.anchoredPosition = {0, 120};
      br.sizeDelta = {1200, 40};
      auto& bi = bar.addComponent<engine::Image>();
      bi.color = {1.0f, 0.8f, 0.1f, 1};
      bi.type = engine::Image::Type::Filled;
      bi.setFillAmount(0.6f);
      auto& label = w.createObject("Label", &root.transform());
      auto& lr = label.addComponent<engine::RectTransform>();
      lr.anchorMin = lr.anchorMax = {0.5f, 1.0f};
      lr.anchoredPosition = {0, -80};
      lr.sizeDelta = {1200, 80};
      auto& lt = label.addComponent<engine::Text>();
      lt.text = "Score <color=yellow>12.5K</color>";
      lt.fontSize = 64;
      lt.color = {1, 1, 1, 1};
      lt.alignment = engine::Text::Alignment::MiddleCenter;
    });
    steps.push_back([](engine::World& w) {
      auto& g = w.createObject("Ground");
      g.transform().setPosition({-150, -1.5f, 20});
      g.addComponent<engine::ShapeRenderer>(engine::Shape::Box, glm::vec3(320, 1, 60),
                                            glm::vec4(0.45f, 0.7f, 0.35f, 1));
    });
    return steps;
  });
  auto op = world.scenes().loadSceneAsync(0);
#ifdef TIDE_HAVE_DESKTOP
  if (!screenshot.empty()) {
    platform::DesktopHost desk;
    platform::DesktopHost::Options opt;
    opt.visible = false;
    opt.fontPath = content + "/fonts/DejaVuSans.ttf";
    std::string error;
    if (!desk.open(opt, &error)) {
      std::fprintf(stderr, "tiderun: %s\n", error.c_str());
      return 1;
    }
    platform::ViewPose view;
    view.position = {12, 8, 20};
    view.rotation = engine::fromEuler({20, -90, 0});
    for (int f = 0; f < shotFrames; ++f) {
      world.step(1.0 / 60);
      desk.render(world, view, [&](platform::Canvas2D& c) {
        c.rect({20, 20}, {420, 80}, {0, 0, 0, 0.5f});
        c.text({34, 30}, "Tide Runner runtime demo", 40, {1, 1, 1, 1});
      });
    }
    if (!desk.window().savePng(screenshot, &error)) {
      std::fprintf(stderr, "tiderun: %s\n", error.c_str());
      return 1;
    }
    std::printf("saved %s (%s)\n", screenshot.c_str(), desk.window().rendererName().c_str());
    return 0;
  }
#endif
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
