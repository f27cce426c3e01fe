#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

// A box handed to the navigation build, in world units. Walkable boxes are rasterised solid and
// their upward faces become floor; obstacle boxes are rasterised solid with no floor, so they
// carve holes (grown by the agent radius) out of whatever floor they stand on or cut through.
struct NavBox {
  enum class Kind { Walkable, Obstacle };
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // full extents along the box's own axes, each > 0
  float yawDegrees = 0;  // turn about +y
  Kind kind = Kind::Walkable;
};

// A hand-placed connection between two floor points that the floor itself does not join
// (a climb up a wall, a drop from a ledge). Each end must lie within `radius` (horizontally)
// and within the agent's climb height (vertically) of the floor, or the link stays unconnected.
struct NavLink {
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};
  float radius = 0.6f;
  bool bidirectional = true;
};

// Build and query tuning, world units and degrees. Time grows with 1 / cellSize².
struct NavBuildSettings {
  float cellSize = 0.3f;       // horizontal voxel size, > 0
  float cellHeight = 0.2f;     // vertical voxel size, > 0
  float agentRadius = 0.5f;    // floor is kept this far from walls (rounded up to whole cells)
  float agentHeight = 2.0f;    // headroom a floor needs
  float agentMaxClimb = 0.6f;  // highest step walked over
  float agentMaxSlope = 45.0f;
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;  // in cells
  // How floor is cut into regions: watershed gives the fewest, roundest polygons and is the
  // slowest; monotone skips the distance field (about half the build time) and gives long
  // thin polygons, which suit long strips.
  enum class Partition { Watershed, Monotone };
  Partition partition = Partition::Watershed;
  // World units; above 0 the floor is cut into squares of this side before it is partitioned,
  // so that no region (and no polygon) runs longer. Long polygons mislead the path search,
  // which judges a polygon by the middle of its edges: across a long strip it can pick a
  // corridor that runs tens of units back and forth.
  float regionTileSize = 0.0f;
  float regionMinSize = 4.0f;  // in cells (side of the smallest kept island)
  float regionMergeSize = 20.0f;
  // In cells; below 1 the polygons' own heights are used (exact for flat floors, and fast).
  float detailSampleDistance = 0.0f;
  float detailSampleMaxError = 1.0f;  // in cell heights
  // Half size of the box searched around a query point for the nearest floor.
  glm::vec3 queryExtents{2.0f, 4.0f, 2.0f};
};

// A navigation mesh over one map, built once from boxes (Recast) and queried for paths
// (Detour). Queries are not thread-safe: they share search buffers (main thread only).
class NavMesh {
 public:
  NavMesh();
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh with one built from `boxes` and `links`. Answers false (mesh left empty,
  // reason written to `log` as an error) when the boxes hold no floor or the build fails.
  bool build(const std::vector<NavBox>& boxes, const NavBuildSettings& settings, Log& log,
             const std::vector<NavLink>& links = {});
  // Whether this build can build meshes (the WebAssembly build has no Recast).
  static bool canBuild();
  // Replaces the mesh with one read from `data` (a tile as data() gives it, from a build with
  // the same settings). Answers false (mesh left empty, reason logged) when Detour cannot read it.
  bool load(std::vector<unsigned char> data, const NavBuildSettings& settings, Log& log);
  // The mesh's tile as Detour serialises it (empty when not built), for baking.
  const std::vector<unsigned char>& data() const;
  bool isBuilt() const;
  void clear();

  // Path from `from` to `to`, each snapped to the nearest floor within the query extents.
  // `corners` gets the snapped start, every turn (both ends of each link taken) and the
  // snapped end, and the answer is true. When either point has no floor near it, or the floor
  // under `to` cannot be reached from the floor under `from`, `corners` is emptied (no
  // partial path) and the answer is false.
  bool findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

  // The floor point nearest to `point` within the query extents; false when there is none.
  bool nearestPoint(const glm::vec3& point, glm::vec3& out) const;

  // Number of floor polygons and of links that ended up connected (for checks and tools).
  int polygonCount() const;
  int linkCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool adopt(std::vector<unsigned char> data, const glm::vec3& queryExtents, std::string& why);
  bool findPathNow(const glm::vec3& from, const glm::vec3& to,
                   std::vector<glm::vec3>& corners) const;
};

}  // namespace engine
