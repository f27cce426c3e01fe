#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

class Log;

// Navigation meshes baked ahead of time: a file holds a short header (format, the hash of the
// input the mesh was built from) and Detour's serialised tile. A reader that finds the file
// missing, of another input (stale) or unreadable builds the mesh itself.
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
