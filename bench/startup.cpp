// Start-up work: from a fresh GameApp (content read, services wired, loading scene started) to
// the first frame of the game scene, stepping 60 frames a second of simulated time as a
// headless session does, with the store in a fresh data folder. The frames the loading scene
// waits through cost little; the game scene's build is most of it. Arg 0 loads the navigation
// meshes the build baked; arg 1 finds none (an empty folder) and builds every one: the cold path.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/core/World.h"
#include "game/scene/GameScene.h"

namespace {

void BM_StartUpToGameScene(benchmark::State& state) {
  const auto data =
      std::filesystem::temp_directory_path() / ("tide_bench_startup_" + std::to_string(::getpid()));
  const auto noMeshes = data.string() + "_no_meshes";
  std::filesystem::create_directories(noMeshes);
  const bool cold = state.range(0) == 1;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
    CommandLine c;
    c.headless = true;
    c.dataDir = data.string();
    c.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
    if (cold) c.bakedNavigation = noMeshes;
    state.ResumeTiming();
    {
      GameApp app(c);
      std::string error;
      if (!app.init(&error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      frames = 0;
      while (app.world().scenes().activeSceneIndex() != GameScene::kBuildIndex &&
             frames < 60 * 60) {
        app.step(1.0 / 60);
        ++frames;
      }
      app.step(1.0 / 60);  // the game scene's first frame: its components start
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  std::filesystem::remove_all(data);
  std::filesystem::remove_all(noMeshes);
  state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToGameScene)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
