#include "game/content/MapNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/BakedNavMesh.h"

namespace content {

namespace {

constexpr float kFootGap = 0.25f;  // from a climbable face to the foot end of its climb link

engine::NavBox navBox(const MapContent& map, const BoxContent& b, engine::NavBox::Kind kind) {
  return engine::NavBox{map.toWorld(b.center), b.size, b.yaw, kind};
}

}  // namespace

std::vector<engine::NavBox> MapNavigation::boxes(const MapContent& map) {
  using Kind = engine::NavBox::Kind;
  std::vector<engine::NavBox> out;
  out.reserve(map.ground.size() + map.mud.size() + map.walls.size() + map.obstacles.size());
  for (const auto& b : map.ground) out.push_back(navBox(map, b, Kind::Walkable));
  for (const auto& b : map.mud) out.push_back(navBox(map, b, Kind::Walkable));
  for (const auto& b : map.walls) out.push_back(navBox(map, b, Kind::Walkable));
  for (const auto& b : map.obstacles) out.push_back(navBox(map, b, Kind::Obstacle));
  return out;
}

std::vector<engine::NavLink> MapNavigation::links(const MapContent& map,
                                                  const engine::NavBuildSettings& s) {
  // Link ends sit a little above the floor (ends exactly on it can be dropped) and a little
  // inside the floor's eroded edge.
  const float lift = std::min(s.cellHeight * 1.5f, s.agentMaxClimb * 0.5f);
  const float inset = s.agentRadius + 0.4f;
  const float radius = s.agentRadius + 2 * s.cellSize;
  std::vector<engine::NavLink> out;
  out.reserve(map.walls.size() * 2);
  for (const auto& w : map.walls) {
    const float rad = glm::radians(w.yaw);
    const glm::vec3 xAxis(std::cos(rad), 0, -std::sin(rad));  // the box's local +x in world
    const glm::vec3 c = map.toWorld(w.center);
    const float bottom = c.y - w.size.y * 0.5f + lift;
    const float top = c.y + w.size.y * 0.5f + lift;
    const float half = w.size.x * 0.5f;
    auto at = [&](float along, float y) {
      glm::vec3 p = c + xAxis * along;
      p.y = y;
      return p;
    };
    // The foot end lies past the floor's edge, nearer the face than a body's radius: a runner
    // heading for it walks into the wall and grabs it, rather than arriving beside it and
    // finding the next corner (the top) straight above. The climb goes up only: a path from
    // the top back down it would lead a climber who has just come up to the top's edge and
    // back over it, when the way on is across the top and down its far side.
    out.push_back({at(half + kFootGap, bottom), at(half - inset, top), radius, false});
    out.push_back({at(-half + inset, top), at(-half - inset, bottom), radius, false});
  }
  return out;
}

bool MapNavigation::build(const MapContent& map, const engine::NavBuildSettings& settings,
                          engine::NavMesh& mesh, engine::Log& log) {
  if (mesh.build(boxes(map), settings, log, links(map, settings))) return true;
  log.error("Navigation mesh of " + map.name + " could not be built");
  return false;
}

std::vector<engine::NavMesh> MapNavigation::buildAll(const SceneContent& scene, engine::Log& log) {
  std::vector<engine::NavMesh> meshes(scene.maps.size());
  for (std::size_t i = 0; i < scene.maps.size(); ++i)
    build(scene.maps[i], scene.navigation, meshes[i], log);
  return meshes;
}

std::string MapNavigation::bakedFileName(std::size_t index) {
  return "map" + std::to_string(index) + ".navmesh";
}

std::uint64_t MapNavigation::inputHash(const MapContent& map, const engine::NavBuildSettings& s) {
  return engine::BakedNavMesh::inputHash(boxes(map), s, links(map, s));
}

bool MapNavigation::loadOrBuild(const MapContent& map, std::size_t index,
                                const engine::NavBuildSettings& settings,
                                const std::string& bakedDir, engine::NavMesh& mesh,
                                engine::Log& log) {
  if (bakedDir.empty()) return build(map, settings, mesh, log);
  const auto boxList = boxes(map);
  const auto linkList = links(map, settings);
  const std::uint64_t hash = engine::BakedNavMesh::inputHash(boxList, settings, linkList);
  using Read = engine::BakedNavMesh::Read;
  const std::string path = bakedDir + "/" + bakedFileName(index);
  const Read r = engine::BakedNavMesh::read(path, hash, settings, mesh, log);
  if (r == Read::Loaded) return true;
  log.info("Navigation mesh of " + map.name + " built at start-up: the baked one is " +
           (r == Read::Missing ? "missing"
            : r == Read::Stale ? "stale"
                               : "unreadable"));
  if (mesh.build(boxList, settings, log, linkList)) return true;
  log.error("Navigation mesh of " + map.name + " could not be built");
  return false;
}

}  // namespace content
