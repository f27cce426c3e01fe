#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

class Log;

// Navigation meshes baked ahead of time. A reader that finds the file missing, of another input
// (stale) or unreadable builds the mesh itself. The files are the build's own output, read as
// trusted: Detour checks a tile's magic and version, not every offset inside it.
//
// File layout (little-endian, no padding; one file per map, "map<N>.navmesh"):
//   offset  size  field
//        0     8  magic, the ASCII bytes "TIDENAV1"
//        8     8  u64 hash of the build's input (inputHash below: 64-bit FNV-1a over the
//                 format version, DT_NAVMESH_VERSION, the build settings, boxes and links)
//       16     8  u64 byte count of the tile that follows (at most 1 GiB)
//       24     n  one Detour tile exactly as dtCreateNavMeshData made it (its own header first:
//                 the i32 DT_NAVMESH_MAGIC, so the bytes "VAND", then DT_NAVMESH_VERSION 7), with
//                 off-mesh links as polygons after the ground ones; the file ends with it. Any
//                 Detour of tile version 7 with 32-bit polygon refs reads it, as the only tile
//                 of a mesh: dtNavMesh::init(tile, n, DT_TILE_FREE_DATA). Query extents are not
//                 stored: the reader applies its own.
class BakedNavMesh {
 public:
  enum class Read { Loaded, Missing, Stale, Unreadable };

  // Hash of a build's whole input (boxes, links, settings) and of the file format: equal
  // hashes mean the same mesh would be built.
  static std::uint64_t inputHash(const std::vector<NavBox>& boxes, const NavBuildSettings& settings,
                                 const std::vector<NavLink>& links);
  // Writes `mesh` (built) to `path` through a temporary file; false with a reason.
  static bool write(const std::string& path, std::uint64_t hash, const NavMesh& mesh,
                    std::string* why);
  // Loads `path` into `mesh` when it holds a mesh of input `hash`; `mesh` is left empty otherwise.
  static Read read(const std::string& path, std::uint64_t hash, const NavBuildSettings& settings,
                   NavMesh& mesh, Log& log);
  // The hash a baked file holds; false when it is missing or not a baked mesh.
  static bool storedHash(const std::string& path, std::uint64_t& hash);
};

}  // namespace engine
