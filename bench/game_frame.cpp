// Per-frame cost of the full default game scene: ten maps built from content, headless on
// simulated clocks at 60 frames per second, after a warm-up of a wave cycle.
//
// BM_GameSceneFrame/F: the player moved to the third map, so five maps are live (the active
// window) with all their climbers racing, fleeing and dying in the wave cycles, the player
// standing at the spawn with F pets equipped (followers trailing it).
// BM_GameSceneFrameLiveMaps/N: the same scene (five followers) with the first N maps live, to
// show how a frame's cost grows with the climbers on them.
//
// Each frame is timed alone; the counters give the median and the 99th percentile of single
// frames in microseconds (a mean hides the slow frames a player notices).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/content/SceneContent.h"
#include "game/content/SceneContentLoader.h"
#include "game/economy/Param.h"
#include "game/economy/PetData.h"
#include "game/economy/PetsControl.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/WavesControl.h"
#include "game/scene/GameScene.h"
#include "game/ui/PlayScreen.h"
#include "sdk/device/ManualDeviceClock.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::shared_ptr<const content::SceneContent> loadContent() {
  auto c = std::make_shared<content::SceneContent>();
  std::string error;
  if (!content::SceneContentLoader::load(std::string(TIDE_SOURCE_DIR) + "/content", *c, error))
    return nullptr;
  return c;
}

// The default game scene with the player on map `current` (0-based), five maps unlocked and
// `followers` pets equipped.
struct Scene {
  engine::World world;
  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};

  bool load(int current, int followers, std::string& error) {
    auto content = loadContent();
    if (!content) {
      error = "the scene content could not be read";
      return false;
    }
    world.setService<engine::Store>(&store);
    world.setService<sdk::DeviceClock>(&clock);
    GameSceneHooks hooks;
    auto layouts = std::make_shared<PlayScreenLayouts>();
    if (!PlayScreenLayouts::Load(std::string(TIDE_SOURCE_DIR) + "/content", *layouts, error))
      return false;
    hooks.screen = layouts;
    auto pets = std::make_shared<PetsData>();
    if (!PetsData::Load(std::string(TIDE_SOURCE_DIR) + "/content", *pets, error)) return false;
    hooks.pets = pets;
    std::string equipped;
    for (int k = 1; k <= followers; ++k) {
      if (k > 1) equipped += ',';
      equipped += std::to_string(k);
    }
    store.setString(Param::OWNED_PETS, "{\"0\":" + std::to_string(followers) + "}");
    store.setString(Param::USING_PETS, "{\"0\":[" + equipped + "]}");
    GameScene::Register(world, content, hooks);
    store.setInt("UnlockedLevels", 5);
    world.scenes().loadScene(GameScene::kBuildIndex);
    world.step(kFrame);
    Levels::Instance->curIndex = current;
    Levels::Instance->GoToLevel({});
    return true;
  }

  // Makes exactly the first `n` maps live, their waves running.
  void liveMaps(int n) {
    for (int i = 0; i < Levels::Instance->Count(); ++i) {
      LevelControl* map = Levels::Instance->GetLevel(i);
      const bool live = i < n;
      if (map->gameObject().activeSelf() == live) continue;
      map->gameObject().setActive(live);
      if (map->wave) {
        if (live)
          map->wave->CallWave();
        else
          map->wave->StopWave();
      }
    }
  }

  void warmUp() {
    for (int i = 0; i < 60 * 20; ++i) world.step(kFrame);
  }

  void count(benchmark::State& state) const {
    int live = 0, climbers = 0;
    for (int i = 0; i < Levels::Instance->Count(); ++i) {
      LevelControl* map = Levels::Instance->GetLevel(i);
      if (!map->gameObject().activeInHierarchy()) continue;
      ++live;
      climbers += static_cast<int>(map->levelAis->ais.size());
    }
    state.counters["live_maps"] = live;
    state.counters["climbers"] = climbers;
    state.counters["followers"] =
        PetsControl::instance ? static_cast<double>(PetsControl::instance->usingPetsInstance.size())
                              : 0;
  }
};

// Steps one frame per iteration, timing each alone, and reports median and p99.
void timeFrames(benchmark::State& state, engine::World& world) {
  std::vector<double> us;
  us.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.step(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(s);
    us.push_back(s * 1e6);
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) {
    return us[std::min(us.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(us.size())))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
  state.SetItemsProcessed(state.iterations());
}

void BM_GameSceneFrame(benchmark::State& state) {
  Scene scene;
  std::string error;
  if (!scene.load(2, static_cast<int>(state.range(0)), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  scene.warmUp();
  timeFrames(state, scene.world);
  scene.count(state);  // after the frames: what stayed live while they ran
}
BENCHMARK(BM_GameSceneFrame)
    ->Arg(0)
    ->Arg(5)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0)
    ->UseManualTime();

// The same scene for exactly a minute of frames: a fixed amount of work, for instruction counts
// (valgrind --tool=callgrind --toggle-collect='*timeFrames*').
BENCHMARK(BM_GameSceneFrame)->Name("BM_GameSceneMinute")->Arg(5)->Iterations(3600)->UseManualTime();

void BM_GameSceneFrameLiveMaps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Scene scene;
  std::string error;
  if (!scene.load(std::min(2, n - 1), 5, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  scene.liveMaps(n);
  scene.warmUp();
  timeFrames(state, scene.world);
  scene.count(state);  // after the frames: what stayed live while they ran
}
BENCHMARK(BM_GameSceneFrameLiveMaps)
    ->Arg(1)
    ->Arg(3)
    ->Arg(5)
    ->Arg(7)
    ->Arg(10)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
