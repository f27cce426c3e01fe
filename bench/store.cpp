// Cost of the persistent store: one durable write (committed before the call returns) to a file
// store in a temporary folder, and one read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
  engine::Log log;
  fs::path dir;
  std::unique_ptr<engine::SqliteStore> store;
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "tide-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    store = engine::SqliteStore::open((dir / "store.db").string(), log);
    // A store the size of a played game's.
    for (int i = 0; i < 60; ++i) store->setInt("check_point_level" + std::to_string(i), i);
    store->flush();
  }
  ~TempStore() {
    store.reset();
    fs::remove_all(dir);
  }
};

// Times each call on its own: the mean hides that the median write is what play feels.
template <class Write>
void timedWrites(benchmark::State& state, Write write) {
  TempStore t;
  if (!t.store->persistent()) state.SkipWithError("no file store");
  std::vector<double> us;
  us.reserve(1 << 16);
  int i = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    write(*t.store, ++i);
    auto end = std::chrono::steady_clock::now();
    if (us.size() < us.capacity())
      us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  if (t.store->failedWrites() != 0) state.SkipWithError("writes failed");
}

void BM_DurableSetInt(benchmark::State& state) {
  timedWrites(state, [](engine::Store& s, int i) { s.setInt("Cups", i); });
}
BENCHMARK(BM_DurableSetInt);

void BM_DurableSetString(benchmark::State& state) {
  const std::string pets = "{\"1\":[3,7,12],\"2\":[4],\"3\":[1,2,5,8,9,10]}";
  timedWrites(state, [&](engine::Store& s, int i) {
    s.setString("USING_PETS", pets + std::to_string(i & 7));
  });
}
BENCHMARK(BM_DurableSetString);

void BM_GetInt(benchmark::State& state) {
  TempStore t;
  t.store->setInt("UnlockedLevels", 5);
  for (auto _ : state) benchmark::DoNotOptimize(t.store->getInt("UnlockedLevels"));
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
  TempStore t;
  t.store->setString("USING_PETS", "{\"1\":[3,7,12],\"2\":[4]}");
  for (auto _ : state) benchmark::DoNotOptimize(t.store->getString("USING_PETS"));
}
BENCHMARK(BM_GetString);

// Folding the journal at a quiet moment (pause, quit), after a burst of writes.
void BM_FlushAfter100Writes(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 100; ++k) t.store->setInt("Cups", ++i);
    state.ResumeTiming();
    t.store->flush();
  }
}
BENCHMARK(BM_FlushAfter100Writes)->Unit(benchmark::kMicrosecond);

// What a pause costs: the journal synced once (and folded passively now and then).
void BM_SyncAfter100Writes(benchmark::State& state) {
  TempStore t;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 100; ++k) t.store->setInt("Cups", ++i);
    state.ResumeTiming();
    t.store->sync();
  }
  state.counters["journal_syncs"] = static_cast<double>(t.store->journalSyncs());
}
BENCHMARK(BM_SyncAfter100Writes)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
