// tiderun-navbake CONTENT_DIR OUT_DIR: bakes the navigation mesh of every map of the scene
// content into OUT_DIR (one file a map, keyed by the hash of the map's navigation input), so
// that the game loads them at start-up instead of building them. A file already holding the
// mesh of the same input is left untouched.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/BakedNavMesh.h"
#include "engine/nav/NavMesh.h"
#include "game/content/MapNavigation.h"
#include "game/content/SceneContentLoader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tiderun-navbake CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[2];
  content::SceneContent scene;
  std::string error;
  if (!content::SceneContentLoader::load(argv[1], scene, error)) {
    std::fprintf(stderr, "tiderun-navbake: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  engine::Log log;
  log.addSink([](engine::LogLevel, const std::string& line) {
    std::fprintf(stderr, "tiderun-navbake: %s\n", line.c_str());
  });
  int baked = 0, kept = 0;
  for (std::size_t i = 0; i < scene.maps.size(); ++i) {
    const content::MapContent& map = scene.maps[i];
    const std::string path = out + "/" + content::MapNavigation::bakedFileName(i);
    const std::uint64_t hash = content::MapNavigation::inputHash(map, scene.navigation);
    std::uint64_t stored = 0;
    if (engine::BakedNavMesh::storedHash(path, stored) && stored == hash) {
      ++kept;
      continue;
    }
    engine::NavMesh mesh;
    if (!content::MapNavigation::build(map, scene.navigation, mesh, log)) return 1;
    if (!engine::BakedNavMesh::write(path, hash, mesh, &error)) {
      std::fprintf(stderr, "tiderun-navbake: %s\n", error.c_str());
      return 1;
    }
    ++baked;
  }
  std::printf("tiderun-navbake: %d maps baked, %d up to date, in %s\n", baked, kept, out.c_str());
  return 0;
}
