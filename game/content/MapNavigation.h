#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "game/content/SceneContent.h"

namespace engine {
class Log;
}

namespace content {

// Turns a map's content into its navigation mesh, in world coordinates (the map's z offset
// applied), so climbers' world positions can be queried directly.
//
// Ground, mud and climbable walls are floor (a wall is a solid box whose top is floor);
// obstacles carve. Climbable walls are crossed by one-way links: a climb from the foot of the
// wall's climbing face (its local +x face, the side the runners come from) up to its top, and
// a drop from the top down its far face. So a body that climbed a wall (fleeing a wave, or
// because it ran into one) finds a path on from the top across it and down, and a path
// leads over a wall where that is the only way. Climbing points themselves are ordinary
// destinations on the floor at the foot of a climb: the climb is the climbing state's work,
// not the path's. A wall is assumed to stand on the floor its bottom rests on.
class MapNavigation {
 public:
  static std::vector<engine::NavBox> boxes(const MapContent& map);
  static std::vector<engine::NavLink> links(const MapContent& map,
                                            const engine::NavBuildSettings& settings);
  // Builds `mesh` from boxes() and links(); false (and a log line) when the build fails.
  static bool build(const MapContent& map, const engine::NavBuildSettings& settings,
                    engine::NavMesh& mesh, engine::Log& log);
  // One mesh per map of `scene`, in map order, with the scene's navigation settings. A map
  // whose build fails gets an empty mesh (every path query answers false) and a log line.
  static std::vector<engine::NavMesh> buildAll(const SceneContent& scene, engine::Log& log);

  // Baked meshes: map `index`'s file in a folder of baked meshes, and the hash of its input.
  static std::string bakedFileName(std::size_t index);
  static std::uint64_t inputHash(const MapContent& map, const engine::NavBuildSettings& settings);
  // Loads the map's baked mesh from `bakedDir` when it is there and of this map's input, else
  // builds it (saying why in the log; an empty `bakedDir` builds without a word). False when
  // the build fails.
  static bool loadOrBuild(const MapContent& map, std::size_t index,
                          const engine::NavBuildSettings& settings, const std::string& bakedDir,
                          engine::NavMesh& mesh, engine::Log& log);
};

}  // namespace content
