// A long headless session: the whole game (loading scene, then the default game scene with the
// scripted player at the touch controls) for an hour of game time at 60 frames per second, on
// simulated clocks, with the store and the event log in a fresh data folder. Reports the frames
// stepped per wall second, the speed-up over real time and the process's peak resident memory.
//
// BM_HeadlessSession/3600/0 plays the whole chain: the player works through the maps and spends
// most of the hour on the last, where only three maps are live. BM_HeadlessSession/3600/1 plays
// a middle map: the store starts with five maps unlocked, and the player is held to the fifth
// (a map unlocked beyond it is locked again and the player sent back), so five maps stay live.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/HeadlessSession.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/SqliteStore.h"
#include "game/gameplay/Levels.h"

namespace {

constexpr int kMiddleMap = 4;  // 0-based: the fifth of ten

// Keeps the player on map kMiddleMap or below once it is there.
class HoldOnMap : public engine::Component {
 public:
  void lateUpdate() override {
    Levels* levels = Levels::Instance;
    if (!levels) return;
    if (levels->unlockedLevels > kMiddleMap + 1) {
      levels->unlockedLevels = kMiddleMap + 1;
      if (auto* store = world().service<engine::Store>())
        store->setInt("UnlockedLevels", kMiddleMap + 1);
    }
    if (levels->curIndex > kMiddleMap) {
      levels->curIndex = kMiddleMap;
      levels->GoToLevel({});
    }
  }
};

void BM_HeadlessSession(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const bool middle = state.range(1) != 0;
  const auto data =
      std::filesystem::temp_directory_path() / ("tide_bench_session_" + std::to_string(::getpid()));
  SessionSummary last;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
    if (middle) {
      std::filesystem::create_directories(data);
      engine::Log log;
      if (auto seed = engine::SqliteStore::open((data / "store.db").string(), log))
        seed->setInt("UnlockedLevels", kMiddleMap + 1);
    }
    CommandLine c;
    c.headless = true;
    c.seconds = seconds;
    c.dataDir = data.string();
    c.contentDir = std::string(TIDE_SOURCE_DIR) + "/content";
    GameApp app(c);
    std::string error;
    if (!app.init(&error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (middle) {
      auto& holder = app.world().createObject("HoldOnMap");
      app.world().dontDestroyOnLoad(holder);
      holder.addComponent<HoldOnMap>();
    }
    state.ResumeTiming();
    last = HeadlessSession(app).run();
  }
  std::filesystem::remove_all(data);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["frames"] = static_cast<double>(last.frames);
  state.counters["x_real_time"] = last.wall_seconds > 0 ? last.game_seconds / last.wall_seconds : 0;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["maps_unlocked"] = last.maps_unlocked;
  state.counters["highest_map"] = last.highest_map;
}

BENCHMARK(BM_HeadlessSession)
    ->Args({3600, 0})
    ->Args({3600, 1})
    ->ArgNames({"seconds", "middle"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
