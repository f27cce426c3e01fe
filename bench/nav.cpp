// Path queries and mesh builds over the default scene content.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "game/content/MapNavigation.h"
#include "game/content/SceneContentLoader.h"

namespace {

// Loaded on the first call and shared by both benchmarks afterwards. A failed load prints the
// reason and ends the process, so callers can use the result unchecked.
const content::SceneContent& scene() {
  static const content::SceneContent s = [] {
    content::SceneContent out;
    std::string error;
    if (!content::SceneContentLoader::load(std::filesystem::path(TIDE_SOURCE_DIR) / "content", out,
                                           error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    return out;
  }();
  return s;
}

// Entry i of the result belongs to scene().maps[i]; the failure message and the path benchmark
// both index the two side by side. One unbuilt mesh ends the process, so no figure is taken from a
// partial set.
std::vector<engine::NavMesh> buildAll() {
  engine::Log log;
  auto meshes = content::MapNavigation::buildAll(scene(), log);
  for (std::size_t i = 0; i < meshes.size(); ++i)
    if (!meshes[i].isBuilt()) {
      std::fprintf(stderr, "build failed for %s\n", scene().maps[i].name.c_str());
      std::exit(1);
    }
  return meshes;
}

// From the spawn to the end portal of one map: the longest query a climber makes.
void BM_PathAcrossWholeMap(benchmark::State& state) {
  // Static, so the build is paid once for all three maps and their repetitions, before the timed
  // loop.
  static const std::vector<engine::NavMesh> meshes = buildAll();
  const auto i = static_cast<std::size_t>(state.range(0));
  const content::MapContent& m = scene().maps[i];
  const glm::vec3 from = m.toWorld(m.spawn.position);
  glm::vec3 to = m.toWorld(m.endPortal.center);
  // Of the portal's centre only x and z count; the goal takes the spawn's height.
  to.y = from.y;
  std::vector<glm::vec3> corners;
  for (auto _ : state) {
    bool ok = meshes[i].findPath(from, to, corners);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(corners.data());
  }
  state.counters["corners"] = static_cast<double>(corners.size());
  state.counters["polygons"] = meshes[i].polygonCount();
}
BENCHMARK(BM_PathAcrossWholeMap)
    ->Arg(0)
    ->Arg(5)
    ->Arg(9)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every map's mesh of the default scene, as the scene does when it loads.
void BM_BuildAllNavMeshes(benchmark::State& state) {
  // Reads the content before timing starts; otherwise the first iteration would include the file
  // loading.
  scene();
  for (auto _ : state) {
    auto meshes = buildAll();
    benchmark::DoNotOptimize(meshes.data());
  }
  state.counters["maps"] = static_cast<double>(scene().maps.size());
}
BENCHMARK(BM_BuildAllNavMeshes)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
