// A long headless session: the whole game (loading scene, then the default game scene with the
// scripted player at the touch controls) for an hour of game time at 60 frames per second, on
// simulated clocks, with the store and the event log in a fresh data folder. Reports the frames
// stepped per wall second, the speed-up over real time and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/HeadlessSession.h"

namespace {

void BM_HeadlessSession(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  const auto data =
      std::filesystem::temp_directory_path() / ("tide_bench_session_" + std::to_string(::getpid()));
  SessionSummary last;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(data);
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
}

BENCHMARK(BM_HeadlessSession)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
